/*
 * Turns the phone settings and the received notifications into the lists, names and summary texts
 * a user chooses from, and applies some of those choices. `phoneAppsSeen` builds the app list that
 * `phoneAppName` searches, and `phoneReadOutSummary` uses both. Changes to modes and to-dos go
 * through AppState, while `phoneQuietAfter` just returns a new list for its caller to store.
 */
#include "core/phone/phone_choices.h"

#include "core/phone/phone_hub.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"

#include <algorithm>

namespace mp {

namespace {

// The first name added for an id wins, so the order of the calls decides which name is shown.
void addApp(PhoneApps& apps, const QString& id, const QString& name) {
  const bool known = std::any_of(apps.begin(), apps.end(), [&](const auto& entry) { return entry.first == id; });
  if (!known) apps.emplace_back(id, name);
}

}  // namespace

const QList<PhoneMode>& phoneModes() {
  static const QList<PhoneMode> modes{
      {QStringLiteral("alert"), QStringLiteral("Pop up as an alert"), QStringLiteral("notifications_active")},
      {QStringLiteral("list"), QStringLiteral("Only show under Phone"), QStringLiteral("inbox")},
      {QStringLiteral("todo"), QStringLiteral("Make it a to-do"), QStringLiteral("add_task")},
      {QStringLiteral("hide"), QStringLiteral("Hide it"), QStringLiteral("visibility_off")},
  };
  return modes;
}

QString phoneAppFallbackName(const QString& app) {
  return app == u"com.oceanwing.battery.cam" ? QStringLiteral("eufy Security") : app;
}

// Notifications come first so that the names they carry win over the fallback names. Without a
// hub, the list holds just the quiet apps.
PhoneApps phoneAppsSeen(const Settings& settings, const PhoneHub* hub) {
  PhoneApps apps;
  if (hub) {
    for (const PhoneItemPtr& item : hub->items())
      if (!item->app.isEmpty()) addApp(apps, item->app, item->appName.isEmpty() ? item->app : item->appName);
  }
  // An app set quiet is listed even when none of its notifications are held, so it can still be
  // chosen.
  for (const QString& id : settings.phoneQuietApps) addApp(apps, id, phoneAppFallbackName(id));
  // Lower-cased, compared code unit by code unit: the same order on every machine.
  std::stable_sort(apps.begin(), apps.end(),
                   [](const auto& a, const auto& b) { return a.second.toLower() < b.second.toLower(); });
  return apps;
}

// An app missing from the list is shown by its id.
QString phoneAppName(const PhoneApps& apps, const QString& app) {
  for (const auto& [id, name] : apps)
    if (id == app) return name;
  return app;
}

void setPhoneMode(AppState& state, const QString& app, const QString& mode) {
  state.updateSettings([&](Settings& s) {
    TextMap modes = s.phoneAppMode;
    // An app that already has a mode is changed in place, so the order of the entries stays the
    // same and no app is added twice.
    auto at = std::find_if(modes.begin(), modes.end(), [&](const auto& entry) { return entry.first == app; });
    if (at == modes.end()) {
      modes.emplace_back(app, mode);
    } else {
      at->second = mode;
    }
    s.phoneAppMode = std::move(modes);
  });
}

ReminderPtr phoneToTodo(AppState& state, const PhoneItem& item) {
  const QString headline = item.headline();
  // An app name "Mail" and headline "Lunch" give the title "Mail: Lunch"; without an app name the
  // headline stands alone.
  Reminder todo{.title = item.appName.isEmpty() ? headline : item.appName + QStringLiteral(": ") + headline,
                .notes = item.text};
  todo.meta.insert(QStringLiteral("from"), QStringLiteral("phone"));
  if (!item.appName.isEmpty()) todo.meta.insert(QStringLiteral("app"), item.appName);
  auto stored = std::make_shared<Reminder>(std::move(todo));
  state.upsertReminder(stored);
  return stored;
}

QString phoneChoicesSummary(const Settings& settings) {
  QString text = settings.phonePopup ? QStringLiteral("New apps pop up as alerts")
                                     : QStringLiteral("New apps only show under Phone");
  const auto n = static_cast<qsizetype>(settings.phoneAppMode.size());
  // One entry reads "1 app set their own way", two read "2 apps".
  if (n > 0)
    text += QStringLiteral(" · %1 app%2 set their own way").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
  return text;
}

QString phoneReadOutSummary(const Settings& settings, const PhoneHub* hub) {
  if (!settings.phoneSpeak) return QStringLiteral("Not read out");
  const QStringList& quiet = settings.phoneQuietApps;
  if (quiet.isEmpty()) return QStringLiteral("Every app is read out");
  const PhoneApps apps = phoneAppsSeen(settings, hub);
  QStringList names;
  // Names three apps at most: with five quiet ones, the text ends in "and 2 more".
  for (qsizetype i = 0; i < std::min<qsizetype>(quiet.size(), 3); ++i) names.append(phoneAppName(apps, quiet[i]));
  QString text = QStringLiteral("Every app except ") + names.join(QStringLiteral(", "));
  if (quiet.size() > 3) text += QStringLiteral(" and %1 more").arg(quiet.size() - 3);
  return text;
}

// Leaves the given list unchanged. Hearing an app removes every copy of it; silencing one also
// drops duplicates, so [a, b, a] with c silenced becomes [a, b, c].
QStringList phoneQuietAfter(const QStringList& quiet, const QString& app, bool heard) {
  QStringList after;
  if (heard) {
    after = quiet;
    after.removeAll(app);
    return after;
  }
  for (const QString& id : quiet)
    if (!after.contains(id)) after.append(id);
  // An app that was already quiet keeps its place.
  if (!after.contains(app)) after.append(app);
  return after;
}

}  // namespace mp
