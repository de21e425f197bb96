#pragma once

#include "platform/hotkeys/hotkey_service.h"
#include "platform/tray/tray_service.h"

#include <QList>
#include <QString>

#include <map>
#include <stdexcept>

namespace mp::test {

// Keeps the icon and the last menu; `failShow` makes showing the icon throw.
class FakeTray final : public TrayService {
 public:
  TrayListener* listener = nullptr;
  bool shown = false;
  bool removed = false;
  QString icon;
  QString tooltip;
  QList<TrayEntry> menu;
  int menus = 0;
  QString failShow;

  void setListener(TrayListener* l) override { listener = l; }
  void show(const QString& iconFile, const QString& tip) override {
    if (!failShow.isEmpty()) throw std::runtime_error(failShow.toStdString());
    shown = true;
    icon = iconFile;
    tooltip = tip;
  }
  void setMenu(const QList<TrayEntry>& entries) override {
    menu = entries;
    ++menus;
  }
  void remove() override {
    shown = false;
    removed = true;
  }
  QStringList keys() const {
    QStringList k;
    for (const TrayEntry& e : menu) k.append(e.key);
    return k;
  }
};

// Hotkeys by letter; a letter in `taken` fails as if another program held it.
class FakeHotkeys final : public HotkeyService {
 public:
  QString taken;
  QString order;  // letters in the order they were added
  std::map<int, std::pair<QChar, Handler>> grabs;
  int nextId = 1;

  int add(QChar letter, Handler onPress) override {
    if (taken.contains(letter))
      throw std::runtime_error(("Ctrl+Alt+" + QString(letter) + " is already taken by another program").toStdString());
    order += letter;
    grabs[nextId] = {letter, std::move(onPress)};
    return nextId++;
  }
  void remove(int id) override { grabs.erase(id); }
  void removeAll() override { grabs.clear(); }
  // The user presses Ctrl+Alt+letter: false when nothing is registered for it.
  bool press(QChar letter) {
    for (auto& [id, grab] : grabs)
      if (grab.first == letter) {
        const Handler h = grab.second;
        h();
        return true;
      }
    return false;
  }
};

}  // namespace mp::test
