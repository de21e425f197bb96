#pragma once

#include "core/settings/settings_enums.h"
#include "ui/shell/shell_fields.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
class UpdateOffer;
struct ViewServices;

enum class NavLayout { sideBar, rail, phone };

// What the main window is built from, besides its own fields.
struct MainWindowInputs {
  double width = 1360;  // the window's width in logical pixels
  int activeAlerts = 0;
  int todayCount = 0;
  int shoppingCount = 0;
  int unread = 0;
  bool hasPhoneHub = false;
  bool hasRemote = false;
  bool updateAvailable = false;
  std::optional<QString> updateVersion;
  UpdateMode updateMode = UpdateMode::automatic;
};

struct NavEntry {
  int section = 0;  // -1: the bottom bar's "More"
  QString title;
  QString icon;
  bool chosen = false;
  bool showTitle = true;
  int count = 0;  // above 0: a pill with the number
  bool gapBefore = false;
};

// A tile of the More sheet: a section, or -1 routines and -2 medications.
struct MoreTile {
  int value = 0;
  QString title;
  QString icon;
  int count = 0;
};

enum class OverlayKind { none, card, cardAndDismissAll };

struct MainWindowSnapshot {
  NavLayout layout = NavLayout::sideBar;
  bool windowBar = true;
  // The side bar's or the rail's eleven entries, or the bottom bar's five.
  QList<NavEntry> nav;
  bool floatingAdd = false;
  OverlayKind overlay = OverlayKind::none;
  double overlayWidth = 380;
  // The bell's count; 0: no bell.
  int bellCount = 0;
  // "Mirel Pindle 1.2 is available."; none: no banner.
  std::optional<QString> banner;
  QList<MoreTile> moreTiles;
};

MainWindowSnapshot mainWindowSnapshot(const MainWindowInputs& inputs, const ShellFields& fields);

// Open reminders due before tomorrow's start (overdue ones included), without
// projects, routines and medications.
int todayCount(const AppState& state);
// Reads the counts, the services present and the update offer.
MainWindowInputs mainWindowInputs(const AppState& state, const ViewServices& services, const UpdateOffer* updates,
                                  double width);

}  // namespace mp
