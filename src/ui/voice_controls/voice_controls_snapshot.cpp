/*
 * Turns the settings into the texts, icons, segments and menu entries that the voice controls
 * display; setReadAloudSwitch() alone writes to them. Stored choices and the mode in effect are
 * kept apart: rows and menu ticks start from voiceHere and alertsHere, while the speaker button's
 * look starts from voiceNow(). The key strings are a contract, since VoiceMenuButton::act()
 * matches the menu keys and setReadAloudSwitch() the switch keys.
 */
#include "ui/voice_controls/voice_controls_snapshot.h"

#include "core/habits/tip_announcer.h"
#include "core/readout/spoken_words.h"
#include "core/settings/settings.h"
#include "core/voice/quiet_time.h"
#include "core/voice/read_words.h"

namespace mp {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

VoiceHereSnapshot voiceHereSnapshot(const Settings& settings, bool narrow) {
  const VoiceHere here = settings.voiceHere;
  VoiceHereSnapshot v;
  v.heading = s("Voice on this ") + _here();
  // The quiet line is tested together with all, so under asked or off the text for that mode wins
  // even in quiet time. Outside quiet time, all falls through to the last branch.
  if (here == VoiceHere::all && settings.voiceQuietNow())
    v.line = s("Quiet until ") + quietUntilText(settings) + s(", then everything is read out again.");
  else if (here == VoiceHere::off)
    v.line = s("This ") + _here() + s(" never talks. ") + s("Your phone") + s(" keeps reading things out as usual.");
  else if (here == VoiceHere::asked)
    v.line = s("This ") + _here() +
             s(" only talks when you press read aloud. Alerts, updates, emails and notifications are read out on "
               "your other devices only.");
  else
    v.line = s("Read-outs, spoken alerts and updates all play here.");
  const struct {
    VoiceHere value;
    const char *label, *narrowLabel, *icon;
  } rows[] = {{VoiceHere::all, "Everything", "Everything", "volume_up"},
              {VoiceHere::asked, "Only when I ask", "When I ask", "touch_app"},
              {VoiceHere::off, "Off", "Off", "volume_off"}};
  for (const auto& r : rows)
    v.segments.append({.value = settingText(r.value),
                       .label = s(narrow ? r.narrowLabel : r.label),
                       .icon = narrow ? QString() : s(r.icon),
                       .selected = here == r.value});
  return v;
}

AlertsHereSnapshot alertsHereSnapshot(const Settings& settings, bool narrow) {
  const AlertsHere mode = settings.alertsHere;
  AlertsHereSnapshot a;
  a.heading = s("Alerts on this ") + _here();
  if (mode == AlertsHere::gentle)
    a.line = s("Never louder than Standard here: no alarm sounds, full-screen alarms or repeats. Urgent ones too.");
  else if (mode == AlertsHere::silent)
    a.line = s("Alerts show here without sound or vibration. ") + s("your phone") + s(" still rings as set.");
  else if (mode == AlertsHere::off)
    a.line = s("Alerts don't show on this ") + _here() + s(" at all; ") + s("your phone") + s(" still has them.");
  else
    a.line = s("Each alert sounds the way it is set (Gentle, Standard, Loud…). Quiet hours still apply.");
  const struct {
    AlertsHere value;
    const char *label, *icon;
  } rows[] = {{AlertsHere::asSet, "As set", "notifications_active"},
              {AlertsHere::gentle, "Gentler", "notifications"},
              {AlertsHere::silent, "Silent", "notifications_paused"},
              {AlertsHere::off, "Off", "notifications_off"}};
  for (const auto& r : rows)
    a.segments.append({.value = settingText(r.value),
                       .label = s(r.label),
                       .icon = narrow ? QString() : s(r.icon),
                       .selected = mode == r.value});
  // Quiet time is reported beside the mode, not instead of it, so the line and the selected
  // segment still describe alertsHere. quietText stays empty outside quiet time.
  a.quiet = settings.voiceQuietNow();
  if (a.quiet) a.quietText = s("Quiet until ") + quietUntilText(settings);
  return a;
}

ReadWordsSnapshot readWordsSnapshot(const Settings& settings, const QString& which) {
  ReadWordsSnapshot r;
  // For these two kinds a limit of 0 reads "As the level says"; for the others it reads "No
  // limit".
  const bool levelled = which == QLatin1String("phone") || which == QLatin1String("email");
  if (which == QLatin1String("phone"))
    r.label = s("Each phone notification");
  else if (which == QLatin1String("email"))
    r.label = s("Each new email");
  else if (which == QLatin1String("alert"))
    r.label = s("Each alert");
  else {
    // Any other value of which lands here, unknown ones too, and this is the one case with a
    // sublabel.
    r.label = s("Everything else");
    r.sublabel = s("Updates about your day, AI answers, notes");
  }
  const std::int64_t stored = ReadWordsRow::get(settings, which);
  for (const int n : readWordChoices()) {
    QString label;
    if (n == 0)
      label = levelled ? s("As the level says") : s("No limit");
    else
      label = n == 1 ? s("1 word") : QString::number(n) + s(" words");
    // The size before the append is the index this entry is about to get: with two entries already
    // in the list, a match gives selected = 2. A stored limit that isn't offered leaves selected
    // at 0, the first choice.
    if (n == stored) r.selected = int(r.choices.size());
    r.choices.append({n, label});
  }
  return r;
}

VoiceButtonLook voiceButtonLook(const Settings& settings) {
  const VoiceHere now = settings.voiceNow();
  if (now == VoiceHere::off)
    return {s("volume_off"), true, s("Voice is muted here. Sound & voice options")};
  // The same icon covers both reasons for asked, and voiceQuietNow() decides which one the tooltip
  // names.
  if (now == VoiceHere::asked)
    return {s("volume_mute"), true,
            settings.voiceQuietNow() ? s("Quiet until ") + quietUntilText(settings) : s("Voice: only when you ask")};
  return {s("volume_up"), false, s("Sound & voice")};
}

QList<MenuEntry> voiceMenuEntries(const Settings& settings) {
  const VoiceHere here = settings.voiceHere;
  const AlertsHere alerts = settings.alertsHere;
  const bool quiet = settings.voiceQuietNow();
  auto tick = [](const char* key, const char* label, bool checked) {
    return MenuEntry{.key = s(key), .label = s(label), .checkable = true, .checked = checked};
  };
  QList<MenuEntry> m;
  m << tick("all", "Read everything aloud", here == VoiceHere::all && !quiet)
    << tick("asked", "Only when I ask", here == VoiceHere::asked)
    << tick("off", "Mute all voice", here == VoiceHere::off);
  if (quiet)
    m << MenuEntry{.key = s("talk"),
                   .label = s("Talk again now (quiet until ") + quietUntilText(settings) + s(")"),
                   .separatorBefore = true};
  else
    m << MenuEntry{.key = s("hour"), .label = s("Quiet for 1 hour (no sounds or voice)"), .separatorBefore = true}
      << MenuEntry{.key = s("morning"), .label = s("Quiet until 7 AM")};
  m << MenuEntry{.key = s("what"), .label = s("What's read aloud…")};
  m << MenuEntry{.key = QString(), .label = s("Alerts on this ") + _here(), .enabled = false, .separatorBefore = true};
  // The a_ prefix keeps these keys apart from the voice keys, as both groups have an "off"; act()
  // strips it again.
  m << tick("a_asSet", "As each alert is set", alerts == AlertsHere::asSet)
    << tick("a_gentle", "Gentler: no alarms or repeats", alerts == AlertsHere::gentle)
    << tick("a_silent", "Silent: shown, no sound", alerts == AlertsHere::silent)
    << tick("a_off", "Off: don't show them here", alerts == AlertsHere::off);
  return m;
}

ReadAloudSnapshot readAloudSnapshot(const Settings& settings, const QString& phoneSummary) {
  ReadAloudSnapshot r;
  // The interval and the phone summary appear only while their switch is on: with narrationEvery
  // at 30 the first subtitle reads "Every 30 minutes", and it is empty once narrationEnabled is
  // off.
  r.switches = {
      {s("narrationEnabled"), s("Spoken updates about your day"),
       settings.narrationEnabled ? s("Every ") + QString::number(settings.narrationEvery) + s(" minutes") : QString(),
       settings.narrationEnabled},
      {s("narrationSpeakAlerts"), s("Alerts read aloud"),
       s("Gentle and Standard alerts; louder ones keep their alarm sound"), settings.narrationSpeakAlerts},
      {s("emailSpeakNew"), s("New emails"), QString(), settings.emailSpeakNew},
      {s("phoneSpeak"), s("Phone notifications"), settings.phoneSpeak ? phoneSummary : QString(),
       settings.phoneSpeak},
      {s("aiSpeakReplies"), s("Pindle AI answers"), QString(), settings.aiSpeakReplies},
      {s("noteReadOnClose"), s("Notes when you close them"), QString(), settings.noteReadOnClose},
  };
  r.phoneApps = settings.phoneSpeak;
  r.turnAllOff = std::any_of(r.switches.begin(), r.switches.end(), [](const ReadAloudSwitch& w) { return w.on; });
  return r;
}

void setReadAloudSwitch(Settings& settings, const QString& key, bool on) {
  // fields and keys are parallel, so position i must name the same setting in both, and the loop
  // bound must match their length. For example, "emailSpeakNew" matches at i = 2 and sets
  // fields[2].
  bool* const fields[] = {&settings.narrationEnabled, &settings.narrationSpeakAlerts, &settings.emailSpeakNew,
                          &settings.phoneSpeak,       &settings.aiSpeakReplies,       &settings.noteReadOnClose};
  const char* const keys[] = {"narrationEnabled", "narrationSpeakAlerts", "emailSpeakNew",
                              "phoneSpeak",       "aiSpeakReplies",       "noteReadOnClose"};
  // An empty key matches at each position and writes false whatever on says; an unknown key
  // matches nowhere and changes nothing.
  for (int i = 0; i < 6; ++i)
    if (key.isEmpty() || key == QLatin1String(keys[i])) *fields[i] = key.isEmpty() ? false : on;
}

}  // namespace mp
