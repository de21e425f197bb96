/*
 * Turns narration settings into the texts and choices that the settings section shows, and into
 * the sample that "Try it" speaks. The functions hold no widgets and change no settings: they take
 * plain values and return labels, segments or list positions, so the view can call them again on
 * each refresh. Choices travel as the text form of their enum value, which the view parses back
 * when the user picks one. The sample names are shared, so the quoted sample and the spoken one
 * tell of the same mail.
 */
#include "ui/settings/narration/narration_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/readout/mail_read_out.h"
#include "core/readout/pause_mark.h"
#include "core/readout/phone_read_out.h"
#include "core/readout/spoken_mail.h"
#include "core/readout/spoken_note.h"
#include "core/settings/settings.h"

#include <cmath>

namespace mp {

namespace {

// The sample mail's sender and addressee, the same in the sample and in "Try it".
const QString kSampleSender = QStringLiteral("Dan");
const QString kSampleAddressee = QStringLiteral("Mia");

// Builds one segment per entry in the order given and marks the one equal to `current`. E is named
// explicitly by the callers because it cannot be deduced from a nested braced list. Labels are
// read as UTF-8.
template <typename E>
QList<Segment> segmentsOf(const QList<std::pair<E, const char*>>& entries, E current) {
  QList<Segment> out;
  for (const auto& [value, label] : entries)
    out.append({.value = settingText(value), .label = QString::fromUtf8(label), .selected = value == current});
  return out;
}

}  // namespace

// Built on the first call and kept, so callers may hold the reference. The list must keep 60,
// which shownNarrationInterval() falls back to and the drop-down then looks up by position.
const QList<int>& narrationIntervals() {
  static const QList<int> minutes{15, 30, 45, 60, 90, 120, 180, 240};
  return minutes;
}

// Whole hours drop the minutes: 45 gives "45 min", 120 gives "2 h", and 90 gives 90 / 60 = 1 and
// 90 % 60 = 30, so "1 h 30 min".
QString narrationIntervalLabel(int minutes) {
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
  if (minutes % 60 == 0) return QString::number(minutes / 60) + QStringLiteral(" h");
  return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

// The comparison is done in 64 bits, so a huge stored number cannot wrap round to an offered one.
// A stored 50 matches nothing and shows as 60.
int shownNarrationInterval(std::int64_t stored) {
  for (const int m : narrationIntervals())
    if (m == stored) return m;
  return 60;
}

QString narrationNextText(const Settings& settings, std::optional<Time> next) {
  if (!settings.narrationEnabled || !next) return QStringLiteral("Off");
  return QStringLiteral("Next update at ") + fmtDue(*next, settings);
}

QList<Segment> narrationScopeSegments(NarrationScope scope) {
  return segmentsOf<NarrationScope>({{NarrationScope::today, "Rest of today"},
                                     {NarrationScope::soon, "Coming up"},
                                     {NarrationScope::week, "This week"}},
                                    scope);
}

QList<Segment> readOutDetailSegments(ReadOutDetail detail) {
  return segmentsOf<ReadOutDetail>({{ReadOutDetail::heads, "Heads-up"},
                                    {ReadOutDetail::brief, "Brief"},
                                    {ReadOutDetail::detailed, "Detailed"},
                                    {ReadOutDetail::full, "Everything"}},
                                   detail);
}

// `brief` leaves the switch for the final return, which also serves a value outside the enum. The
// names must match the labels in readOutDetailSegments(), which are written out separately.
QString readOutDetailName(ReadOutDetail detail) {
  switch (detail) {
    case ReadOutDetail::heads:
      return QStringLiteral("Heads-up");
    case ReadOutDetail::detailed:
      return QStringLiteral("Detailed");
    case ReadOutDetail::full:
      return QStringLiteral("Everything");
    case ReadOutDetail::brief:
      break;
  }
  return QStringLiteral("Brief");
}

QString readOutSample(ReadOutDetail detail) {
  QString said;
  switch (detail) {
    case ReadOutDetail::heads:
      said = QStringLiteral("New email from ") + kSampleSender + QLatin1Char('.');
      break;
    case ReadOutDetail::detailed:
      said = QStringLiteral("Email from ") + kSampleSender + QStringLiteral(": Kitchen quote. Hi ") + kSampleAddressee +
             QStringLiteral(", the quote for the kitchen rewire is attached, can you…");
      break;
    case ReadOutDetail::full:
      said = QStringLiteral("Reads the whole email or notification.");
      break;
    case ReadOutDetail::brief:
      said = QStringLiteral("Email from ") + kSampleSender + QStringLiteral(": Kitchen quote.");
      break;
  }
  return QLatin1Char('"') + said + QLatin1Char('"');
}

// The mail and the notification go through mailReadOut() and phoneReadOut(), so the trial follows
// their wording at the chosen level instead of the fixed text of readOutSample().
QString readOutTrial(ReadOutDetail detail) {
  const QString level = settingText(detail);
  const SpokenMail mail{
      .from = kSampleSender,
      .subject = QStringLiteral("Kitchen quote"),
      .text = QStringLiteral("Hi ") + kSampleAddressee +
              QStringLiteral(", the quote for the kitchen rewire is attached. Let me know if Thursday still works for "
                             "the site visit and I will bring the parts list."),
  };
  const SpokenNote note{.app = QStringLiteral("eufy Security"),
                        .title = QStringLiteral("Front Door"),
                        .text = QStringLiteral("Someone is at your front door.")};
  return mailReadOut({mail}, level) + kPauseMark + phoneReadOut({note}, level);
}

// `values` and `labels` grow together, so one index fits both. Position 0 is "System default",
// which puts installed voice i at i + 1: with voices A and B and B stored, `shown` is 3 - 1 = 2. A
// stored voice that is no longer installed leaves `shown` at 0, and if a name occurs twice the
// later one is shown.
BackupVoiceChoices backupVoiceChoices(const QStringList& installed, const std::optional<QString>& stored) {
  BackupVoiceChoices c;
  c.values.append(std::nullopt);
  c.labels.append(QStringLiteral("System default"));
  for (const QString& name : installed) {
    c.values.append(name);
    c.labels.append(name);
    if (stored && *stored == name) c.shown = static_cast<int>(c.values.size() - 1);
  }
  return c;
}

// Rounding matters because slider values are doubles: 0.29 * 100 comes out just under 29, and
// cutting it off would show 28%.
QString soonHoursLabel(double hours) { return QString::number(std::lround(hours)) + QStringLiteral(" h"); }
QString itemsLabel(double items) { return QString::number(std::lround(items)); }
QString rateLabel(double rate) { return QString::number(rate, 'f', 1) + QStringLiteral("×"); }
QString volumeLabel(double volume) { return QString::number(std::lround(volume * 100)) + QLatin1Char('%'); }

QString newMailSubtitle(bool hasAccounts) {
  return hasAccounts ? QString() : QStringLiteral("Add an email account in Settings → Email first.");
}

}  // namespace mp
