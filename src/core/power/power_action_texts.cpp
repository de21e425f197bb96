/*
 * Words a power action in English through two parallel switches, one for labels and one for use
 * inside sentences. Neither has a default, so a compiler that warns about unhandled enumerators
 * can point out a new action missing here.
 */
#include "core/power/power_action_texts.h"

namespace mp {

QString powerActionLabel(PowerAction action) {
  switch (action) {
    case PowerAction::shutdown: return QStringLiteral("Shut down");
    case PowerAction::restart: return QStringLiteral("Restart");
    case PowerAction::sleep: return QStringLiteral("Sleep");
    case PowerAction::hibernate: return QStringLiteral("Hibernate");
    case PowerAction::lock: return QStringLiteral("Lock");
    case PowerAction::signOut: return QStringLiteral("Sign out");
    case PowerAction::screenOff: return QStringLiteral("Turn off the screen");
  }
  // Reached only by a value matching no case; the result is a null string.
  return {};
}

// Bare infinitives, because callers put them after "Your PC will".
QString powerActionVerb(PowerAction action) {
  switch (action) {
    case PowerAction::shutdown: return QStringLiteral("shut down");
    case PowerAction::restart: return QStringLiteral("restart");
    case PowerAction::sleep: return QStringLiteral("go to sleep");
    case PowerAction::hibernate: return QStringLiteral("hibernate");
    case PowerAction::lock: return QStringLiteral("lock");
    case PowerAction::signOut: return QStringLiteral("sign you out");
    case PowerAction::screenOff: return QStringLiteral("turn off the screen");
  }
  return {};
}

}  // namespace mp
