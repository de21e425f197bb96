#pragma once

#include "ui/kit/presenter.h"
#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace mp {

struct Settings;

// What the voice controls show, worked out from the settings alone.

// Rows narrower than this show short labels and no icons.
constexpr int kNarrowRow = 420;

struct VoiceHereSnapshot {
  QString heading;
  QString line;
  QList<Segment> segments;
};
VoiceHereSnapshot voiceHereSnapshot(const Settings& settings, bool narrow);

struct AlertsHereSnapshot {
  QString heading;
  QString line;
  QList<Segment> segments;
  bool quiet = false;
  QString quietText;  // "Quiet until …" while quiet
};
AlertsHereSnapshot alertsHereSnapshot(const Settings& settings, bool narrow);

struct ReadWordsSnapshot {
  QString label;
  QString sublabel;  // empty when there is none
  QList<std::pair<std::int64_t, QString>> choices;
  int selected = 0;  // index into `choices`
};
ReadWordsSnapshot readWordsSnapshot(const Settings& settings, const QString& which);

struct VoiceButtonLook {
  QString icon;
  bool error = false;  // drawn in the theme's error colour
  QString tooltip;
};
VoiceButtonLook voiceButtonLook(const Settings& settings);
// The speaker menu's entries, built when it opens.
QList<MenuEntry> voiceMenuEntries(const Settings& settings);

struct ReadAloudSwitch {
  QString key;  // the setting's name
  QString title;
  QString subtitle;
  bool on = false;
};
struct ReadAloudSnapshot {
  QList<ReadAloudSwitch> switches;
  bool phoneApps = false;  // "Choose which phone apps…" shown
  bool turnAllOff = false;
};
ReadAloudSnapshot readAloudSnapshot(const Settings& settings, const QString& phoneSummary);
// Sets the read-out switch `key` to `on`; every switch off when `key` is empty.
void setReadAloudSwitch(Settings& settings, const QString& key, bool on);

}  // namespace mp
