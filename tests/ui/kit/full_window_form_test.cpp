/*
 * Checks a form laid over its parent window: where its panel sits, how it switches between page
 * and dialog, and which ways of leaving cancel it. Tests create the form as a child of a shown
 * window, give it a long body and then resize the window or send input. Cancelling emits a signal,
 * marks the form closed and deletes it later, whereas saving only emits a request and leaves the
 * form to its owner. The last test writes pictures and changes the application's style, which it
 * clears at the end.
 */
#include "ui/kit/full_window_form.h"

#include "core/settings/settings.h"
#include "support/qstring_printer.h"
#include "ui/kit/qt_presenter.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp {
namespace {

// The macro is a string literal, so the compiler joins both parts into one path.
const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// A shown top-level widget of a given size. Forms created with it as parent are deleted along with
// it, so most tests never delete theirs.
struct Window {
  explicit Window(QSize size) {
    widget.resize(size);
    widget.show();
  }
  QWidget widget;
};

// Thirty labels make the body long enough to need scrolling. The field's object name is how the
// Escape test finds it. The result has no parent until setBody() receives it.
QWidget* longBody() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 8, 20, 20);
  auto* edit = new QLineEdit(body);
  edit->setObjectName(QStringLiteral("title"));
  edit->setPlaceholderText(QStringLiteral("What do you need to do?"));
  column->addWidget(edit);
  for (int i = 0; i < 30; ++i) column->addWidget(new QLabel(QStringLiteral("Line %1 of a long form").arg(i + 1)));
  return body;
}

// The dialog is 620 wide and centred, at most 820 high, with at least 24 above and below. At 701 x
// 800 the left edge is (701 - 620) / 2, rounded down to 40, and the height is 800 - 48 = 752. At
// 1000 x 900 the 820 limit applies, so the top is (900 - 820) / 2 = 40.
TEST(FullWindowForm, PageUpTo700WideDialogBeyond) {
  struct Case {
    QSize window;
    bool dialog;
    QRect panel;
  };
  for (const Case& c : {Case{{420, 800}, false, {0, 0, 420, 800}}, Case{{700, 800}, false, {0, 0, 700, 800}},
                        Case{{701, 800}, true, {40, 24, 620, 752}}, Case{{1000, 900}, true, {190, 40, 620, 820}},
                        Case{{1000, 600}, true, {190, 24, 620, 552}}}) {
    SCOPED_TRACE(c.window.width());
    Window window(c.window);
    const Theme theme = buildTheme(Settings{}, Brightness::dark);
    auto* form = new FullWindowForm(&window.widget, theme, QStringLiteral("Edit reminder"));
    form->setBody(longBody());
    EXPECT_EQ(form->showsAsDialog(), c.dialog);
    EXPECT_EQ(formShowsAsDialog(c.window.width()), c.dialog);
    // The form itself covers the whole window in both modes; only the panel inside it shrinks.
    EXPECT_EQ(form->geometry(), window.widget.rect());
    EXPECT_EQ(form->panel()->geometry(), c.panel);
  }
}

// The mode isn't fixed at creation: narrowing the window from 1000 to 600 turns the open dialog
// into a page.
TEST(FullWindowForm, FollowsTheWindowAcrossTheWidth) {
  Window window({1000, 800});
  const Theme theme = buildTheme(Settings{}, Brightness::dark);
  auto* form = new FullWindowForm(&window.widget, theme, QStringLiteral("Edit reminder"));
  EXPECT_TRUE(form->showsAsDialog());
  window.widget.resize(600, 800);
  EXPECT_FALSE(form->showsAsDialog());
  EXPECT_EQ(form->panel()->geometry(), QRect(0, 0, 600, 800));
}

// How the user leaves a form, and whether that cancels it.
enum class Leave { escape, escapeInField, closeButton, cancelButton, backdrop, save };

TEST(FullWindowForm, EscapeCloseCancelAndBackdropCancelSaveAsksItsOwner) {
  struct Case {
    Leave leave;
    bool cancelled;
    bool saveAsked;
  };
  for (const Case& c : {Case{Leave::escape, true, false}, Case{Leave::escapeInField, true, false},
                        Case{Leave::closeButton, true, false}, Case{Leave::cancelButton, true, false},
                        Case{Leave::backdrop, true, false}, Case{Leave::save, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.leave));
    Window window({1000, 800});
    // A field only gets real keyboard focus inside the active window, which the Escape in field
    // case relies on.
    QApplication::setActiveWindow(&window.widget);
    const Theme theme = buildTheme(Settings{}, Brightness::dark);
    // QPointer turns null when the form is deleted, so the end of the test can ask whether it
    // still exists.
    QPointer<FullWindowForm> form = new FullWindowForm(&window.widget, theme, QStringLiteral("New reminder"));
    form->setBody(longBody());
    QSignalSpy cancelled(form.data(), &FullWindowForm::cancelled);
    QSignalSpy saved(form.data(), &FullWindowForm::saveRequested);
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("title"));
    switch (c.leave) {
      case Leave::escape: QTest::keyClick(form.data(), Qt::Key_Escape); break;
      case Leave::escapeInField:
        field->setFocus();
        // The key goes to the field, not to the form, so Escape must still reach the form from a
        // child.
        QTest::keyClick(field, Qt::Key_Escape);
        break;
      case Leave::closeButton: form->findChild<QPushButton*>(QStringLiteral("form.close"))->click(); break;
      case Leave::cancelButton: form->cancelButton()->click(); break;
      // In a 1000 x 800 window the panel starts at (190, 24), so (5, 5) hits the backdrop.
      case Leave::backdrop: QTest::mousePress(form.data(), Qt::LeftButton, {}, QPoint(5, 5)); break;
      case Leave::save: form->saveButton()->click(); break;
    }
    EXPECT_EQ(cancelled.count(), c.cancelled ? 1 : 0);
    EXPECT_EQ(saved.count(), c.saveAsked ? 1 : 0);
    EXPECT_EQ(form->isClosed(), c.cancelled);
    // Deferred deletes wait for an event loop that isn't running here, so they are delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.isNull(), c.cancelled);
  }
}

// As a page the panel fills the window and leaves no backdrop. A press on an empty part of it must
// not travel up to the form and count as one.
TEST(FullWindowForm, ABackdropPressOnAPageDoesNothing) {
  Window window({420, 800});
  const Theme theme = buildTheme(Settings{}, Brightness::dark);
  auto* form = new FullWindowForm(&window.widget, theme, QStringLiteral("New reminder"));
  form->setBody(longBody());
  QSignalSpy cancelled(form, &FullWindowForm::cancelled);
  QTest::mousePress(form->panel(), Qt::LeftButton, {}, QPoint(200, 400));
  EXPECT_EQ(cancelled.count(), 0);
}

// A fatal assertion needs a function that returns void, and it leaves only this helper, so the
// gallery goes on with its next picture.
void save(QWidget* w, const QString& name) {
  const QString path = kFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

// The form and a waiting snack bar at both widths in both palettes, for a person to look at.
TEST(FullWindowForm, Gallery) {
  // Saving an image doesn't create folders, so this must come first.
  QDir().mkpath(kFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    for (const QSize size : {QSize(420, 800), QSize(1000, 800)}) {
      Window window(size);
      window.widget.setAutoFillBackground(true);
      auto* under = new QVBoxLayout(&window.widget);
      under->addWidget(new QLabel(QStringLiteral("The page under the form")));
      under->addStretch(1);
      auto* form = new FullWindowForm(&window.widget, t, QStringLiteral("Edit reminder"));
      form->addHeaderButton(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("form.delete"));
      form->addFooterButton(QStringLiteral("check"), QStringLiteral("Mark done"), QStringLiteral("form.done"));
      form->setBody(longBody());
      QCoreApplication::processEvents();
      // Theme and width both go into the name, as in dark_form_420, so no picture overwrites
      // another.
      save(&window.widget, QStringLiteral("%1_form_%2").arg(tag).arg(size.width()));
      // The form covers the window and would hide the snack bar in the second picture.
      delete form;

      QtPresenter presenter(t);
      // The result is kept in a variable so that it lives until the end of this round, past the
      // grab.
      auto snack = presenter.snackbar(&window.widget, {.text = QStringLiteral("Reminder deleted"),
                                                       .action = QStringLiteral("Undo"), .waits = true});
      QCoreApplication::processEvents();
      save(&window.widget, QStringLiteral("%1_snackbar_waiting_%2").arg(tag).arg(size.width()));
    }
  }
  // The style sheet belongs to the whole application and would otherwise carry over into later
  // tests in the same process.
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace mp
