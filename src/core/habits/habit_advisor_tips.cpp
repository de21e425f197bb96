/*
 * Turns the recorded habits and the current settings into suggestions. tips() runs a fixed list of
 * group methods, keeps their order and leaves out what was recently declined. The groups typically
 * count matching observations within a window and stay silent below a minimum count or share. A
 * resulting Tip carries a function that edits a Settings object handed to it later, so nothing is
 * changed here and that function must capture its values by copy.
 */
#include "core/habits/habit_advisor.h"

#include "core/settings/settings.h"

#include <algorithm>
#include <array>
#include <map>

namespace mp {

namespace {

constexpr std::int64_t kDeclineHoldsMs = 3'888'000'000;  // 45 days

QString num(std::int64_t n) { return QString::number(n); }

// Read-outs not asked for in the last 14 days, by source: how many, how many cut.
struct Stopped {
  std::int64_t n = 0;
  std::int64_t c = 0;
  // Needs three cuts and a 40% share: 3 of 7 (0.43) passes, 3 of 8 (0.375) does not. The count is
  // tested first, so an empty tally never reaches the division.
  bool tooMuch() const { return c >= 3 && double(c) / double(n) >= 0.4; }
  QString sentence(const QString& label, const QString& ending) const {
    return QStringLiteral("You stopped %1 of the last %2 %3 partway.").arg(c).arg(n).arg(label) + ending;
  }
};

// Whole-number division drops the minutes, so 470 (7:50) becomes 420 (7:00). Paired with hourUp,
// which turns 17:10 into 18:00, it widens a day to full hours.
std::int64_t hourDown(std::int64_t minutes) { return minutes / 60 * 60; }
// Rounded up to the hour; midnight at the end of the day is written 23:59.
std::int64_t hourUp(std::int64_t minutes) { return std::min<std::int64_t>((minutes + 59) / 60 * 60, 1439); }

}  // namespace

std::vector<Tip> HabitAdvisor::tips() const {
  std::vector<Tip> all;
  for (auto group : {&HabitAdvisor::_voiceTips, &HabitAdvisor::_readOutTips, &HabitAdvisor::_quietTips,
                     &HabitAdvisor::_snoozeTips, &HabitAdvisor::_alertTips, &HabitAdvisor::_popupTips,
                     &HabitAdvisor::_dayTips})
    for (Tip& tip : (this->*group)())
      if (!_saidNo(tip)) all.push_back(std::move(tip));
  return all;
}

// Compares the whole id, proposed value included, so declining "narrationEvery:60" does not hold
// back "narrationEvery:120". Ids in the list are distinct, which lets the first match decide. At
// exactly 45 days the tip may return.
bool HabitAdvisor::_saidNo(const Tip& tip) const {
  for (const auto& [id, ms] : _data.no)
    if (id == tip.id) return _now.ms() - ms < kDeclineHoldsMs;
  return false;
}

std::vector<Tip> HabitAdvisor::_voiceTips() const { return {}; }

// Tallies unrequested read-outs per source once and tests the sources against that tally. A last
// step looks the other way, at narration the user asked for, and may propose more of it.
std::vector<Tip> HabitAdvisor::_readOutTips() const {
  const Settings& s = _settings;
  if (s.voiceHere == VoiceHere::off) return {};
  std::map<QString, Stopped> recent;
  for (const Spoken& sp : _data.spoken) {
    if (sp.asked || !_within(sp.t, 14)) continue;
    Stopped& r = recent[sp.src];
    ++r.n;
    r.c += sp.cut;
  }
  // Indexing adds a zero tally for a source that has not spoken, and tooMuch() is false for that.
  auto of = [&](const char* source) { return recent[QLatin1String(source)]; };
  std::vector<Tip> out;

  const Stopped narration = of("narration");
  if (s.narrationEnabled && narration.tooMuch()) {
    // Picks the first step at least twice the current interval: 45 gives 90, and 20 gives 45.
    // Above 120 no step is large enough, so `w` stays empty and turning narration off is proposed
    // instead.
    std::optional<std::int64_t> w;
    for (std::int64_t step : {15, 30, 45, 60, 90, 120, 180, 240})
      if (step >= 2 * s.narrationEvery) {
        w = step;
        break;
      }
    const QString label = QStringLiteral("spoken updates");
    if (!w || s.narrationEvery >= 180) {
      out.push_back({"narration:off", "Turn off spoken updates",
                     narration.sentence(label, " You can still ask for one any time."), "Turn off", "schedule",
                     [](Settings& t) { t.narrationEnabled = false; }});
    } else {
      out.push_back({"narrationEvery:" + num(*w), "Spoken updates every " + _every(*w),
                     narration.sentence(label, " Every " + _every(s.narrationEvery) + " may be more than you need."),
                     "Every " + _every(*w), "schedule", [v = *w](Settings& t) { t.narrationEvery = v; }});
    }
  }

  struct ReadOut {
    const char* source;
    const char* label;
    bool on;
    const char* title;
    bool Settings::*setting;
  };
  const ReadOut readOuts[] = {
      {"phone", "phone notifications read out", s.phoneSpeak, "Stop reading out phone notifications", &Settings::phoneSpeak},
      {"email", "emails read out", s.emailSpeakNew, "Stop reading out new emails", &Settings::emailSpeakNew},
  };
  for (const ReadOut& r : readOuts) {
    const Stopped stopped = of(r.source);
    if (!r.on || !stopped.tooMuch()) continue;
    // Works in two stages: shorter read-outs are proposed first, and switching the source off only
    // once brief is already set.
    if (s.readOutDetail == ReadOutDetail::brief) {
      out.push_back({QLatin1String(r.source) + "Speak:off", r.title,
                     stopped.sentence(r.label, " They would still pop up and stay in History."), "Stop reading them",
                     r.source, [m = r.setting](Settings& t) { t.*m = false; }});
    } else {
      out.push_back({"readOutDetail:brief", "Shorter read-outs",
                     stopped.sentence(r.label, " Brief reads just who it's from and the headline."), "Keep them brief",
                     r.source, [](Settings& t) { t.readOutDetail = ReadOutDetail::brief; }});
    }
  }

  struct Switch {
    const char* source;
    bool on;
    const char* id;
    const char* title;
    const char* label;
    const char* ending;
    const char* button;
    const char* icon;
    bool Settings::*setting;
  };
  const Switch switches[] = {
      {"alert", s.narrationSpeakAlerts, "speakAlerts:off", "Alerts without the voice", "alerts read aloud",
       " They would still ring and pop up.", "Just the sound", "alarm", &Settings::narrationSpeakAlerts},
      {"ai", s.aiSpeakReplies, "aiSpeak:off", "Don't read Pindle AI's answers aloud", "answers read aloud",
       " You can still press the speaker on any answer.", "Turn off", "voice", &Settings::aiSpeakReplies},
      {"notes", s.noteReadOnClose, "noteReadOnClose:off", "Don't read notes when you close them",
       "notes read on closing", "", "Turn off", "voice", &Settings::noteReadOnClose},
  };
  for (const Switch& sw : switches) {
    const Stopped stopped = of(sw.source);
    // The pointer to member is captured by value, because the table row is local and does not
    // outlive this call.
    if (sw.on && stopped.tooMuch())
      out.push_back({sw.id, sw.title, stopped.sentence(sw.label, sw.ending), sw.button, sw.icon,
                     [m = sw.setting](Settings& t) { t.*m = false; }});
  }

  std::int64_t asked = 0;
  for (const Spoken& sp : _data.spoken) asked += sp.src == u"narration" && sp.asked && _within(sp.t, 7);
  // Someone who also cuts narration short often is not offered more of it.
  if (asked >= 4 && !narration.tooMuch()) {
    if (s.narrationEnabled && s.narrationEvery >= 60) {
      // An interval of 60 to 119 minutes goes to 30, a longer one to 60. Enabled narration below
      // 60 gets no tip here.
      const std::int64_t v = s.narrationEvery < 120 ? 30 : 60;
      out.push_back({"narrationEvery:" + num(v), "Spoken updates every " + _every(v),
                     QStringLiteral("You asked for an extra read-out %1 times this week, on top of the one every %2.")
                         .arg(asked)
                         .arg(_every(s.narrationEvery)),
                     "Every " + _every(v), "schedule", [v](Settings& t) { t.narrationEvery = v; }});
    } else if (!s.narrationEnabled) {
      const std::optional<Day> day = usualDay();
      QString text = QStringLiteral("You asked for a read-out of your day %1 times this week. Mirel Pindle can do it by itself")
                         .arg(asked);
      // Without a usual day this stays empty: the sentence leaves out the hours and applying the
      // tip keeps the stored from and to times.
      std::optional<std::pair<std::int64_t, std::int64_t>> window;
      if (day) {
        window = {hourDown(day->first), hourUp(day->second)};
        text += ", between " + _hm(window->first) + " and " + _hm(window->second);
      }
      out.push_back({"narration:on", "Spoken updates every 2 hours", text + '.', "Turn on", "schedule",
                     [window](Settings& t) {
                       t.narrationEnabled = true;
                       t.narrationEvery = 120;
                       if (window) {
                         t.narrationFrom = window->first;
                         t.narrationTo = window->second;
                       }
                     }});
    }
  }
  return out;
}

// Finds the longest run of hours with next to no activity and proposes it as quiet hours, provided
// enough loud events fell within it.
std::vector<Tip> HabitAdvisor::_quietTips() const {
  if (_settings.quietHoursEnabled || days().size() < 7 || activity().size() < 30) return {};
  std::array<std::int64_t, 24> counts{};
  for (const Time& t : activity()) ++counts[std::size_t(_local.at(t).minuteOfDay / 60)];
  // One percent of the activity, rounded down but at least 1: 30 to 199 times allow 1 per hour,
  // 250 allow 2.
  const std::int64_t limit = std::max<std::int64_t>(1, std::int64_t(double(activity().size()) * 0.01));
  auto quiet = [&](int h) { return counts[std::size_t((h + 24) % 24)] <= limit; };

  int bestStart = -1, bestLength = 0;
  for (int h = 0; h < 24; ++h) {
    // A run starts only where the hour before is busy, so one that crosses midnight is measured
    // once, from its true start at 23, say, rather than from 0.
    if (!quiet(h) || quiet(h - 1)) continue;
    int length = 0;
    while (length < 24 && quiet(h + length)) ++length;
    if (length > bestLength) {
      bestStart = h;
      bestLength = length;
    }
  }
  if (bestStart < 0 || bestLength < 5 || bestLength > 14) return {};
  // A run of 8 hours from hour 23 gives start 1380 and end 420, since (23 + 8) % 24 is 7. An end
  // below the start is how `inside` recognises a span over midnight.
  const std::int64_t start = bestStart * 60, end = ((bestStart + bestLength) % 24) * 60;
  auto inside = [&](const Time& t) {
    const std::int64_t m = _local.at(t).minuteOfDay;
    return end < start ? (m >= start || m < end) : (start <= m && m < end);
  };

  static const QStringList kLoudKinds = {"alert", "missed", "spoke", "phone", "email"};
  // Loud events are taken from the history, filtered by _mine, and from the spoken list. Fewer
  // than three in 30 days make no case for a tip.
  std::int64_t times = 0;
  for (const auto& entry : _history)
    times += _within(entry->at, 30) && _mine(*entry) && kLoudKinds.contains(entry->kind) && inside(entry->at);
  for (const Spoken& sp : _data.spoken) times += _within(sp.t, 30) && inside(sp.t);
  if (times < 3) return {};

  return {{"quiet:" + num(start) + '-' + num(end), "Quiet hours " + _hm(start) + " – " + _hm(end),
           "You're not usually around between " + _hm(start) + " and " + _hm(end) +
               ", but alerts, notifications or read-outs went off " + num(times) +
               " times then this month. Quiet hours keep it silent then; urgent alerts still get through.",
           "Turn on quiet hours", "quiet", [start, end](Settings& t) {
             t.quietHoursEnabled = true;
             t.quietStart = start;
             t.quietEnd = end;
             t.quietAllowUrgent = true;
           }}};
}

// Proposes moving one snooze length to the front of the presets when it makes up at least half of
// the recent snoozes.
std::vector<Tip> HabitAdvisor::_snoozeTips() const {
  std::map<std::int64_t, std::int64_t> counts;  // ascending, so ties keep the smaller value
  std::int64_t total = 0;
  for (const AlertAnswer& a : _data.answers)
    if (a.h == u"snooze" && a.z > 0 && _within(a.t, 60)) {
      ++counts[a.z];
      ++total;
    }
  if (total < 5) return {};
  std::int64_t m = 0, k = 0;
  // Strictly greater, so a tie stays with the shorter snooze: 5 and 10 picked three times each
  // gives 5.
  for (const auto& [value, count] : counts)
    if (count > k) {
      m = value;
      k = count;
    }
  const std::vector<std::int64_t>& presets = _settings.snoozePresets;
  // 4 of 7 (0.57) passes, 3 of 7 (0.43) does not. An empty preset list has no front() to compare
  // and is let through.
  if (double(k) / double(total) < 0.5 || (!presets.empty() && presets.front() == m)) return {};
  const QString every = _every(m);
  return {{"snooze:" + num(m), "Make " + (every == u"hour" ? QStringLiteral("1 hour") : every) + " your first snooze",
           QStringLiteral("You picked %1 minutes %2 of the last %3 times you snoozed. It would come first on alerts, "
                          "and be the one the Snooze button on notifications uses.")
               .arg(m)
               .arg(k)
               .arg(total),
           "Use " + num(m) + " min", "snooze", [m](Settings& t) {
             // Puts m first and keeps the others in order: {5, 10, 30} with 10 becomes {10, 5,
             // 30}, without listing 10 twice.
             std::vector<std::int64_t> next{m};
             for (std::int64_t p : t.snoozePresets)
               if (p != m) next.push_back(p);
             t.snoozePresets = std::move(next);
           }}};
}

// Slow answers at the due time suggest a stronger profile; early warnings that are mostly waved
// away suggest dropping that offset. Both kinds can result from one call.
std::vector<Tip> HabitAdvisor::_alertTips() const {
  const Settings& s = _settings;
  std::vector<const AlertAnswer*> reminders;
  for (const AlertAnswer& a : _data.answers)
    if (a.w == u"reminder" && _within(a.t, 30)) reminders.push_back(&a);
  std::vector<Tip> out;

  // Takes reminders at the due time under the present default profile, or with no profile
  // recorded. Waits under another profile say nothing about this one.
  std::vector<std::int64_t> waits;
  for (const AlertAnswer* a : reminders)
    if (a->o == 0 && (a->p.isEmpty() || a->p == s.defaultProfileId)) waits.push_back(a->s);
  if (waits.size() >= 8) {
    // The median, so a few reminders left for hours do not decide. With 8 waits it is the fifth in
    // order, as 3.5 rounds to index 4.
    const std::int64_t d = _pct(waits, 0.5);
    // Both names refer to the profile to be proposed, not the one in use: p_standard moves up to
    // p_loud, p_silent and p_gentle to p_standard. Another default gets no tip.
    const bool loud = s.defaultProfileId == u"p_standard";
    const bool standard = s.defaultProfileId == u"p_silent" || s.defaultProfileId == u"p_gentle";
    if (d > 900 && (loud || standard)) {
      const QString id = loud ? QStringLiteral("p_loud") : QStringLiteral("p_standard");
      out.push_back({"profile:" + id, "Stronger reminders",
                     "Your reminders usually sit for about " + _dur(d) + " before you answer them. " +
                         (loud ? "Loud & persistent keeps reminding you every few minutes until you do."
                               : "Standard rings a little louder and longer."),
                     "Use " + (loud ? QStringLiteral("Loud & persistent") : QStringLiteral("Standard")), "alarm",
                     [id](Settings& t) { t.defaultProfileId = id; }});
    }
  }

  std::vector<const AlertAnswer*> early;
  for (const AlertAnswer* a : reminders)
    if (a->o > 0) early.push_back(a);
  // `out` may already hold the profile tip, so it is returned as it stands. Two default offsets
  // are needed so that dropping one leaves another.
  if (early.size() < 6 || s.defaultOffsets.size() < 2) return out;
  std::vector<std::pair<std::int64_t, std::pair<std::int64_t, std::int64_t>>> groups;  // offset → (size, waved away)
  for (const AlertAnswer* a : early) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == a->o; });
    if (it == groups.end()) it = groups.insert(groups.end(), {a->o, {0, 0}});
    ++it->second.first;
    it->second.second += a->h == u"dismiss" || a->h == u"clearAll";
  }
  for (const auto& [offset, tally] : groups) {
    const auto [size, waved] = tally;
    const bool offered = std::find(s.defaultOffsets.begin(), s.defaultOffsets.end(), offset) != s.defaultOffsets.end();
    // 5 of 6 waved away (0.83) passes, 4 of 6 (0.67) does not. An offset no longer among the
    // defaults has nothing to remove.
    if (size < 6 || double(waved) / double(size) < 0.75 || !offered) continue;
    const QString span = offset >= 60 ? num(offset / 60) + "-hour" : num(offset) + "-minute";
    out.push_back({"offset:-" + num(offset), "Drop the " + span + " early warning",
                   QStringLiteral("You waved away %1 of the last %2 reminders that came %3 minutes early, and answered "
                                  "them at the due time instead.")
                       .arg(waved)
                       .arg(size)
                       .arg(offset),
                   "Only at the due time", "alarm", [offset = offset](Settings& t) {
                     std::erase(t.defaultOffsets, offset);
                     // The settings may have changed since the tip was built; 0, the due time,
                     // keeps the list from ending up empty.
                     if (t.defaultOffsets.empty()) t.defaultOffsets.push_back(0);
                   }});
  }
  return out;
}

// Needs 15 answered pop-ups of a source in 14 days, with 85% closed almost at once: 13 of 15
// (0.87) passes, 12 of 15 (0.8) does not.
std::vector<Tip> HabitAdvisor::_popupTips() const {
  struct Popup {
    const char* source;
    bool on;
    const char* label;
    const char* title;
    const char* ending;
    bool Settings::*setting;
  };
  const Popup popups[] = {
      {"phone", _settings.phonePopup, "phone notification", "No pop-ups for phone notifications",
       "They would still show on the widget and in History.", &Settings::phonePopup},
      {"email", _settings.emailAlerts, "new email", "No pop-ups for new email",
       "New mail would still show in your inbox and History.", &Settings::emailAlerts},
  };
  std::vector<Tip> out;
  for (const Popup& p : popups) {
    if (!p.on) continue;
    std::int64_t count = 0, quick = 0;
    for (const AlertAnswer& a : _data.answers) {
      if (a.w != QLatin1String(p.source) || !_within(a.t, 14)) continue;
      ++count;
      quick += a.s <= 5 && a.h != u"done";
    }
    if (count < 15 || double(quick) / double(count) < 0.85) continue;
    out.push_back({QLatin1String(p.source) + "Popup:off", p.title,
                   QStringLiteral("You closed %1 of the last %2 %3 pop-ups within a few seconds. ")
                           .arg(quick)
                           .arg(count)
                           .arg(p.label) +
                       p.ending,
                   "Turn pop-ups off", p.source, [m = p.setting](Settings& t) { t.*m = false; }});
  }
  return out;
}

std::vector<Tip> HabitAdvisor::_dayTips() const {
  const std::optional<Day> day = usualDay();
  if (!day) return {};
  const Settings& s = _settings;
  std::vector<Tip> out;

  if (s.narrationEnabled) {
    // Taking the later start and the earlier end means the proposal can narrow the present window
    // but never widen it.
    const std::int64_t from = std::max<std::int64_t>(s.narrationFrom, hourDown(day->first));
    const std::int64_t to = std::min<std::int64_t>(s.narrationTo, hourUp(day->second));
    // Needs an hour saved at one end and three hours left. A window of 8:00 to 22:00 with a usual
    // day of 9:10 to 17:30 becomes 9:00 to 18:00.
    if ((from - s.narrationFrom >= 60 || s.narrationTo - to >= 60) && to - from >= 180)
      out.push_back({"narrationWindow:" + num(from) + '-' + num(to), "Spoken updates " + _hm(from) + " – " + _hm(to),
                     "You usually start around " + _hm(day->first) + " and finish around " + _hm(day->second) +
                         ", but updates run from " + _hm(s.narrationFrom) + " to " + _hm(s.narrationTo) + ".",
                     "Match my day", "schedule", [from, to](Settings& t) {
                       t.narrationFrom = from;
                       t.narrationTo = to;
                     }});
  }

  if (!s.morningBriefing) {
    std::vector<std::int64_t> firsts;
    for (const Day& d : days()) firsts.push_back(d.first);
    // The middle half of the starts must lie within 90 minutes, or no single time would suit. _pct
    // needs at least one value, so days() must not be empty here.
    if (_pct(firsts, 0.75) - _pct(firsts, 0.25) <= 90) {
      // The median start, rounded down to a quarter of an hour: 467 (7:47) becomes 465 (7:45).
      const std::int64_t at = _pct(firsts, 0.5) / 15 * 15;
      out.push_back({"briefing:" + num(at), "A morning briefing at " + _hm(at),
                     "Most days you get going around " + _hm(at) + ". A short note then would list what's on today.",
                     "Turn it on", "sun", [at](Settings& t) {
                       t.morningBriefing = true;
                       t.morningBriefingAt = at;
                     }});
    }
  }
  return out;
}

}  // namespace mp
