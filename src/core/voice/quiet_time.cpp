/*
 * Changes the settings that silence speech or alerts on this computer, and words the end of a
 * quiet time. The end is stored as milliseconds in voiceQuietUntil, and zero is written to clear
 * it. Changes go through AppState::updateSettings; those that silence the voice also stop running
 * speech, in a spawned task that nobody here waits for.
 */
#include "core/voice/quiet_time.h"

#include "core/async/spawn.h"
#include "core/format/date_time_format.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "core/voice/voice_router.h"

namespace mp {

namespace {

// Mute and quiet time stop speech without telling the habit learner of a cut.
void stopSpeech(VoiceRouter& voice) { spawn(voice.stop(false), QStringLiteral("speech failed")); }

QString clockText(const QTime& t, bool use24h) {
  if (use24h) return t.toString(QStringLiteral("HH:mm"));
  // Hours 0 and 12 both show as 12, so 00:30 becomes "12:30 AM" and 12:00 becomes "12 PM".
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  QString text = QString::number(hour12);
  if (t.minute() != 0) text += QStringLiteral(":%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
  return text + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

}  // namespace

Time quietEnd(Time now, std::optional<Duration> d) {
  if (d) return now + *d;
  const Time today = Time::fromLocal(now.date(), QTime(7, 0));
  // At 06:59 the end is 07:00 today; at exactly 07:00 the strict comparison already picks
  // tomorrow, so the quiet time is not empty.
  return today > now ? today : Time::fromLocal(now.date().addDays(1), QTime(7, 0));
}

QString quietUntilText(const Settings& settings) {
  const Time end = Time::fromMs(settings.voiceQuietUntil);
  const QDate today = now().date();
  const QDate day = end.date();
  QString text = clockText(end.timeOfDay(), settings.use24h);
  // Whole dates: an end a month or a year away must not read as today or tomorrow.
  if (day == today.addDays(1))
    text += QStringLiteral(" tomorrow");
  else if (day != today)
    text += QStringLiteral(" on ") + fmtDay(end);
  return text;
}

void setVoiceQuiet(AppState& state, VoiceRouter& voice, std::optional<Duration> d, bool off) {
  std::int64_t until = 0;
  if (!off) {
    until = quietEnd(now(), d).ms();
    stopSpeech(voice);
  }
  state.updateSettings([&](Settings& s) {
    s.voiceQuietUntil = until;
    // Only a full mute is lifted; a stored "asked" mode outlasts the quiet time.
    if (off && s.voiceHere == VoiceHere::off) s.voiceHere = VoiceHere::all;
  });
}

void toggleMuteAll(AppState& state, VoiceRouter& voice) {
  // Any mode other than all takes the second path, so toggling from "asked" turns everything on
  // rather than muting.
  if (state.settings().voiceNow() == VoiceHere::all) {
    state.updateSettings([](Settings& s) { s.voiceHere = VoiceHere::off; });
    stopSpeech(voice);
    return;
  }
  state.updateSettings([](Settings& s) {
    s.voiceHere = VoiceHere::all;
    s.voiceQuietUntil = 0;
  });
}

void chooseVoiceHere(AppState& state, VoiceRouter& voice, VoiceHere mode) {
  state.updateSettings([&](Settings& s) {
    s.voiceHere = mode;
    s.voiceQuietUntil = 0;
  });
  if (mode != VoiceHere::all) stopSpeech(voice);
}

void chooseAlertsHere(AppState& state, AlertsHere mode) {
  state.updateSettings([&](Settings& s) { s.alertsHere = mode; });
}

}  // namespace mp
