#pragma once

#include "ui/phone/phone_sections_snapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class PhoneHub;
struct Settings;

// What the page keeps between builds: neither is stored.
struct PhonePageFilter {
  QString search;
  // The app key chosen; none shows every app.
  std::optional<QString> app;
};

// The state of the phone link the banner reads; a service that does not exist says so.
struct PhoneLinkFacts {
  bool cloud = false;
  bool connected = false;
  std::optional<QString> error;
  bool sync = false;
  bool signedIn = false;
};

struct PhoneBanner {
  enum class Action { none, turnOn, signIn };
  QString icon;
  QString text;
  QString button;  // empty: none
  Action action = Action::none;
  bool error = false;
};

struct PhoneAppChip {
  QString key;  // stable: "phoneChip.all" or "phoneChip." + the app key
  QString label;
  std::optional<QString> app;  // none: "All"
  bool selected = false;
};

struct PhonePageSnapshot {
  bool hub = false;
  // Listed after filter and search.
  qsizetype count = 0;
  bool connected = false;
  bool speak = false;
  bool grid = false;
  QString clearLabel;
  bool clearEnabled = false;
  std::optional<PhoneBanner> banner;
  bool searchShown = false;
  // Empty: no chip row.
  QList<PhoneAppChip> chips;
  QList<PhoneCardEntry> cards;
  // Shown where the cards would be when there is none.
  QString emptyTitle;
  QString emptyText;
};

// The key the chips and the filter go by: the app's name, else its id.
QString phoneAppKey(const PhoneItem& item);

PhonePageSnapshot phonePageSnapshot(const Settings& settings, const PhoneHub* hub, const PhoneLinkFacts& link,
                                    const PhonePageFilter& filter);

// The side margin: 16 in a window narrower than 600, else 20.
int phonePageMargin(double windowWidth);
// Columns in a body `width` wide: one per 320, 1 to 6 in the grid; 1 as a list.
int phonePageColumns(int width, bool grid);
// The width of one card's slot: (width − 2 × margin + 12) / columns; the card sits 6 inside it.
double phonePageSlot(int width, int margin, int columns);

}  // namespace mp
