#pragma once

#include "core/settings/settings_enums.h"
#include "core/time/time.h"
#include "core/updater/update_stage.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class Updater;

// What the updates section reads of the updater.
struct UpdateFacts {
  UpdateStage stage = UpdateStage::idle;
  std::optional<QString> version;  // of the known update
  QString notes;
  double progress = 0;
  std::optional<QString> error;
  std::optional<Time> lastCheck;
};
UpdateFacts updateFacts(const Updater& updater);

// The status card of the updates section.
struct UpdateCard {
  QString title;     // "Mirel Pindle 0.9.4"
  QString subtitle;  // the stage text, then "Last checked …" on a line of its own
  bool failed = false;  // the red error icon instead of the verified badge
  std::optional<int> percent;  // the progress bar, while downloading
  bool checkEnabled = true;
  QString download;  // "Download & install 0.9.5"; empty: not shown
  bool installNow = false;
  bool whatsNew = false;
  QString notes;  // empty: not shown
};
UpdateCard updateCard(const UpdateFacts& facts, const QString& runningVersion);

// One radio row of the update mode.
struct UpdateModeRow {
  UpdateMode value;
  QString title;
  QString subtitle;
  bool checked = false;
};
QList<UpdateModeRow> updateModeRows(UpdateMode current);

}  // namespace mp
