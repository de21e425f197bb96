// The tray menu as the desktop shows it: each label word for word.
#include "platform/tray/linux_tray.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Finds the menu through Qt's list of top-level widgets: the first QMenu there, or null when there
// is none.
QMenu* trayMenu() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w)) return menu;
  return nullptr;
}

TEST(LinuxTray, EveryLabelIsShownAsWritten) {
  const QStringList labels{"Silence & dismiss alerts", "Tom && Jerry", "Open Mirel Pindle", "&Quit"};
  QList<TrayEntry> entries;
  for (const QString& label : labels) entries.append(TrayEntry{.key = label, .label = label});
  entries.insert(1, TrayEntry{.kind = TrayEntry::Kind::separator});
  entries.append(TrayEntry{.key = "mute", .label = "Mute & quiet", .kind = TrayEntry::Kind::checkbox, .checked = true});

  LinuxTray tray;
  tray.setMenu(entries);
  QMenu* menu = trayMenu();
  ASSERT_NE(menu, nullptr);
  QStringList shown;
  // iconText drops mnemonic marks: a text of "&&Quit" gives "&Quit", while a plain "&Quit" would
  // give "Quit". The labels therefore match only if each ampersand was doubled on the way in.
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) shown.append(action->iconText());
  EXPECT_EQ(shown, labels + QStringList{"Mute & quiet"});
  EXPECT_TRUE(menu->actions().last()->isChecked());
}

}  // namespace
