/*
 * Turns the updater's state into the texts and flags that the updates section displays.
 * updateFacts() copies what is needed out of the updater, and updateCard() derives the card from
 * that copy and the running version, with stageText() supplying the status line. updateModeRows()
 * is independent of both. Nothing here keeps state or touches a widget, so a card can also be
 * computed from facts filled in by hand.
 */
#include "ui/settings/updates/updates_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/updater/updater.h"

#include <cmath>

namespace mp {

namespace {

QString stageText(const UpdateFacts& f) {
  const QString version = f.version.value_or(QString());
  switch (f.stage) {
    case UpdateStage::idle:
      return QStringLiteral("Not checked yet.");
    case UpdateStage::checking:
      return QStringLiteral("Checking…");
    case UpdateStage::upToDate:
      return QStringLiteral("You're up to date.");
    case UpdateStage::available:
      return QStringLiteral("Version %1 is available.").arg(version);
    case UpdateStage::downloading:
      return QStringLiteral("Downloading %1… %2%").arg(version).arg(std::lround(f.progress * 100));
    case UpdateStage::ready:
      return QStringLiteral("Version %1 is downloaded and installs as soon as no alert or game is on screen.")
          .arg(version);
    case UpdateStage::installing:
      return QStringLiteral("Installing %1. Mirel Pindle restarts by itself.").arg(version);
    case UpdateStage::failed:
      return QStringLiteral("Could not update: ") + f.error.value_or(QStringLiteral("unknown problem"));
  }
  // Reached only by a value that has no case above; with no default case, a compiler can point out
  // a new stage that lacks its text.
  return {};
}

}  // namespace

UpdateFacts updateFacts(const Updater& updater) {
  UpdateFacts f{.stage = updater.stage(),
                .progress = updater.progress(),
                .error = updater.error(),
                .lastCheck = updater.lastCheck()};
  // Without a known update the version stays unset, and updateCard() then offers neither a
  // download nor notes.
  if (const auto& info = updater.info()) {
    f.version = info->version;
    f.notes = info->notes;
  }
  return f;
}

UpdateCard updateCard(const UpdateFacts& f, const QString& runningVersion) {
  UpdateCard c;
  c.title = QStringLiteral("Mirel Pindle ") + runningVersion;
  c.subtitle = stageText(f);
  if (f.lastCheck) c.subtitle += QStringLiteral("\nLast checked ") + fmtRelative(*f.lastCheck) + QLatin1Char('.');
  c.failed = f.stage == UpdateStage::failed;
  // A progress of 0.426 gives 43, rounded as in stageText(), so bar and status line agree. In
  // other stages percent stays unset.
  if (f.stage == UpdateStage::downloading) c.percent = static_cast<int>(std::lround(f.progress * 100));
  c.checkEnabled = f.stage != UpdateStage::checking && f.stage != UpdateStage::downloading;
  const bool known = f.version.has_value();
  // After a failure the download is offered again, provided the version is known; otherwise the
  // text stays empty, which hides the button.
  if (known && (f.stage == UpdateStage::available || f.stage == UpdateStage::failed))
    c.download = QStringLiteral("Download & install ") + *f.version;
  c.installNow = f.stage == UpdateStage::ready;
  c.whatsNew = known;
  if (known) c.notes = f.notes;
  return c;
}

QList<UpdateModeRow> updateModeRows(UpdateMode current) {
  QList<UpdateModeRow> rows{
      {UpdateMode::automatic, QStringLiteral("Update automatically (recommended)"),
       QStringLiteral("Downloads and installs new versions by itself, never during an alert or a game. Your data is "
                      "kept.")},
      {UpdateMode::ask, QStringLiteral("Ask me first"), QStringLiteral("Shows a banner when a new version is out.")},
      {UpdateMode::off, QStringLiteral("Don't check"), QStringLiteral("Use \"Check now\" yourself.")},
  };
  for (UpdateModeRow& r : rows) r.checked = r.value == current;
  return rows;
}

}  // namespace mp
