/*
 * Checks the main window through the accessibility tree, the way a screen reader meets it. A
 * recursive walk starts at the window's accessible interface, skips invisible branches and
 * collects either the controls without a name or every name it finds. The fixture supplies fake
 * ports, and each test builds its own window on them. Accessibility has to be switched on and an
 * event loop turn has to pass before the tree is read.
 */
#include "ui/shell/main_window_view.h"

#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_update_offer.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/shell/sections.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace mp;

namespace {

// What a screen reader lets a user act on.
bool interactive(QAccessible::Role role) {
  // Roles not listed here, such as plain text and containers, may go without a name and are never
  // reported.
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
      return true;
    default:
      return false;
  }
}

// The interactive elements without a name, as "<class> <objectName>", walking
// every visible element of the tree under `root`.
QStringList unnamed(QWidget* root) {
  QStringList out;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    // An invisible node ends the walk for its whole subtree, so controls on hidden pages do not
    // count.
    if (!node || node->state().invisible) return;
    // A name made only of spaces counts as missing, since it gives the user nothing to hear.
    if (interactive(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
      QObject* object = node->object();
      // Some accessible elements, such as the items inside a view, have no QObject of their own
      // and so no class or object name to report.
      out.append(object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName()
                        : QStringLiteral("(no object)"));
    }
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(root));
  return out;
}

class MainWindowAccessibility : public ::testing::Test {
 protected:
  test::ViewFixture v;
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  test::FakeUpdateOffer updates;
};

TEST_F(MainWindowAccessibility, EveryControlHasANameAtEachLayout) {
  QAccessible::setActive(true);
  // One width for each layout: side bar at 1360, rail at 983 and phone at 420.
  for (const int width : {1360, 983, 420}) {
    SCOPED_TRACE(width);
    MainWindow w(v.context, MainWindowPorts{shell, openers, &updates});
    w.resize(width, 852);
    w.show();
    test::ViewFixture::nextTurn();
    for (const int section : {kToday, kSettings}) {
      w.go(section);
      test::ViewFixture::nextTurn();
      // Comparing with an empty list, instead of checking a count, makes a failure print the
      // offending controls.
      EXPECT_EQ(unnamed(&w), QStringList()) << "section " << section;
    }
  }
}

TEST_F(MainWindowAccessibility, PaintedTextsAreReadByTheirText) {
  QAccessible::setActive(true);
  MainWindow w(v.context, MainWindowPorts{shell, openers, &updates});
  w.resize(1360, 852);
  w.show();
  test::ViewFixture::nextTurn();
  QStringList names;
  // Unlike unnamed(), this takes every visible node whatever its role, because painted text may be
  // exposed under any of them.
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (!node || node->state().invisible) return;
    names.append(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(&w));
  // The side bar's entries and the window's own buttons.
  for (const char* expected : {"Today", "Settings", "Minimise"})
    EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected << "\n" << names.join(", ").toStdString();
}

}  // namespace
