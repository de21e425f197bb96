#pragma once

#include "core/phone/phone_item.h"
#include "core/records/record_ptrs.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace mp {

class AppState;
class PhoneHub;
struct Settings;

// Known phone apps: id → display name, sorted by the name.
using PhoneApps = std::vector<std::pair<QString, QString>>;

// One of the four ways an app's notifications are handled on this computer.
struct PhoneMode {
  QString mode;  // "alert", "list", "todo" or "hide"
  QString label;
  QString icon;  // a Material icon name
};

// In the order every menu and picker lists them.
const QList<PhoneMode>& phoneModes();

// The name an app id has when no notification names it.
QString phoneAppFallbackName(const QString& app);

// Apps with mirrored notifications (the first item held names one), then the
// quiet ones not among them, sorted by lower-cased display name. `hub` may be null.
PhoneApps phoneAppsSeen(const Settings& settings, const PhoneHub* hub);
// The display name `apps` gives an id, or the id.
QString phoneAppName(const PhoneApps& apps, const QString& app);

// Stores the mode of one app (replaced in place, or added at the end).
void setPhoneMode(AppState& state, const QString& app, const QString& mode);
// The to-do a notification becomes, stored.
ReminderPtr phoneToTodo(AppState& state, const PhoneItem& item);
// "New apps pop up as alerts · 2 apps set their own way".
QString phoneChoicesSummary(const Settings& settings);

// What is read aloud, in one line; quiet apps named as `phoneAppsSeen` names them.
QString phoneReadOutSummary(const Settings& settings, const PhoneHub* hub = nullptr);
// The quiet list after ticking (`heard`: every occurrence goes) or unticking
// (kept once, added at the end) one app.
QStringList phoneQuietAfter(const QStringList& quiet, const QString& app, bool heard);

}  // namespace mp
