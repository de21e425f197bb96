/*
 * Turns a request text into a MainWindowRequest by a chain of tests in which the first match wins:
 * prefixed forms, then exact section names, then the remaining forms. Fields a form does not set
 * stay empty, which tells the window to leave that part as it is.
 */
#include "ui/shell/main_window_request.h"

#include "ui/shell/sections.h"

#include <array>
#include <utility>

namespace mp {

namespace {
MainWindowRequest section(int tab) { return {.tab = tab}; }

// The section names, tested after the prefixed forms, in this order.
std::optional<int> namedSection(const QString& text) {
  static const std::array<std::pair<const char*, int>, 13> names{{
      {"calendar", kCalendar},
      {"googlecal", kCalendar},
      {"alerts", kToday},
      {"shopping", kShopping},
      {"inbox", kInbox},
      {"today", kToday},
      {"reminders", kReminders},
      {"notes", kNotes},
      {"history", kHistory},
      {"assistant", kAssistant},
      {"phone", kPhone},
      {"devices", kDevices},
      {"todos", kReminders},
  }};
  for (const auto& [name, tab] : names)
    if (text == QLatin1String(name)) return tab;
  return std::nullopt;
}
}  // namespace

std::optional<MainWindowRequest> parseRequest(const QString& text) {
  if (text == QLatin1String("quickAdd"))
    return MainWindowRequest{.tab = kToday, .after = MainWindowRequest::After::newReminder};
  if (text.startsWith(QLatin1String("settings"))) {
    // The piece between the first and the second ":" names the section.
    const QStringList pieces = text.split(QLatin1Char(':'));
    // "settings" leaves the id empty, "settings:updates" gives "updates" and "settings:a:b" gives
    // "a". The outer optional is set in each case, so a plain "settings" clears the section chosen
    // before.
    std::optional<QString> id;
    if (pieces.size() > 1) id = pieces.at(1);
    return MainWindowRequest{.tab = kSettings, .settingsSection = id};
  }
  // The colon matters: "reminders" does not match here and goes on to the name table. The prefix
  // is 9 characters long, so "reminder:42" gives the id "42".
  if (text.startsWith(QLatin1String("reminder:")))
    return MainWindowRequest{
        .tab = kReminders, .after = MainWindowRequest::After::editReminder, .reminderId = text.mid(9)};
  if (text.startsWith(QLatin1String("note:"))) return MainWindowRequest{.tab = kNotes, .openNote = text.mid(5)};
  if (const auto tab = namedSection(text)) {
    MainWindowRequest request = section(*tab);
    // Shares the calendar's tab but also opens a dialog there.
    if (text == QLatin1String("googlecal")) request.after = MainWindowRequest::After::googleCalendars;
    return request;
  }
  if (text.startsWith(QLatin1String("new:"))) {
    const auto kind = AddKindX::fromName(text.mid(4));
    if (!kind) return std::nullopt;
    // No tab is set, so the window stays on its current section.
    return MainWindowRequest{.after = MainWindowRequest::After::add, .kind = *kind};
  }
  if (text == QLatin1String("power")) return MainWindowRequest{.after = MainWindowRequest::After::powerTimer};
  // The medications page and one medicine's editor, over Today (the desktop widget's medications section).
  if (text == QLatin1String("medications"))
    return MainWindowRequest{.tab = kToday, .after = MainWindowRequest::After::medications};
  // The prefix has 11 characters; the size test turns away a bare "medication:" with no group
  // after it.
  if (text.startsWith(QLatin1String("medication:")) && text.size() > 11)
    return MainWindowRequest{.tab = kToday, .after = MainWindowRequest::After::medication, .reminderId = text.mid(11)};
  return std::nullopt;
}

}  // namespace mp
