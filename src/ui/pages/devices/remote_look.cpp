/*
 * Turns action ids into the label and icon shown for them, and answers questions of order and
 * membership about the power actions among them. The ids are case-sensitive strings spelled out
 * again in each function, so a new power action needs an entry in the look table, a place in the
 * ordered list and, where they fit, a mention in the two checks.
 */
#include "ui/pages/devices/remote_look.h"

#include <QHash>

namespace mp {

RemoteLook remoteLook(const QString& action) {
  static const QHash<QString, RemoteLook> looks{
      {QStringLiteral("shutdown"), {QStringLiteral("Shut down"), QStringLiteral("power_settings_new")}},
      {QStringLiteral("restart"), {QStringLiteral("Restart"), QStringLiteral("restart_alt")}},
      {QStringLiteral("sleep"), {QStringLiteral("Sleep"), QStringLiteral("bedtime")}},
      {QStringLiteral("lock"), {QStringLiteral("Lock"), QStringLiteral("lock")}},
      {QStringLiteral("screenOff"), {QStringLiteral("Screen off"), QStringLiteral("desktop_access_disabled")}},
      {QStringLiteral("hibernate"), {QStringLiteral("Hibernate"), QStringLiteral("ac_unit")}},
      {QStringLiteral("signOut"), {QStringLiteral("Sign out"), QStringLiteral("logout")}},
      {QStringLiteral("cancel"), {QStringLiteral("Cancel timer"), QStringLiteral("timer_off")}},
      {QStringLiteral("ring"), {QStringLiteral("Ring"), QStringLiteral("notifications_active")}},
      {QStringLiteral("message"), {QStringLiteral("Message"), QStringLiteral("chat_bubble_outline")}},
  };
  // An id outside the table, say "defrost", still gets a usable look: the label "defrost" and the
  // bolt icon.
  if (const auto it = looks.constFind(action); it != looks.constEnd()) return *it;
  return {action, QStringLiteral("bolt")};
}

const QStringList& remotePowerActions() {
  // remoteScheduleStart walks this list, so the order also decides which action the schedule
  // choice opens on.
  static const QStringList actions{QStringLiteral("shutdown"), QStringLiteral("restart"),   QStringLiteral("sleep"),
                                   QStringLiteral("lock"),     QStringLiteral("screenOff"), QStringLiteral("hibernate"),
                                   QStringLiteral("signOut")};
  return actions;
}

bool isMainPowerAction(const QString& action) {
  return action == u"shutdown" || action == u"restart" || action == u"sleep" || action == u"lock";
}

// Differs from isMainPowerAction: sleep and lock are main but absent here, hibernate and signOut
// the reverse.
bool asksFirst(const QString& action) {
  return action == u"shutdown" || action == u"restart" || action == u"hibernate" || action == u"signOut";
}

}  // namespace mp
