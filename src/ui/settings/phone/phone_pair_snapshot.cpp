/*
 * Works out what the pairing dialog shows, without touching a widget. phonePairFacts copies the
 * receiver's pairing state and the phone switch into plain values; phonePairSnapshot turns those,
 * the addresses and a given time into texts and flags, so the same input gives the same result.
 */
#include "ui/settings/phone/phone_pair_snapshot.h"

#include "core/phone/lan/phone_lan.h"
#include "core/settings/settings.h"

namespace mp {

PhonePairFacts phonePairFacts(const PhoneLan& lan, const Settings& settings) {
  const LanPairing& pairing = lan.pairing();
  PhonePairFacts f;
  f.code = pairing.code();
  f.until = pairing.until();
  if (pairing.justPaired()) f.pairedName = pairing.justPaired()->name;
  f.running = lan.running();
  f.lanError = lan.lanError();
  f.phoneEnabled = settings.phoneEnabled;
  return f;
}

PhonePairSnapshot phonePairSnapshot(const PhonePairFacts& facts, const QStringList& addresses, Time now) {
  PhonePairSnapshot s;
  s.paired = facts.pairedName.has_value();
  s.title = s.paired ? QStringLiteral("Paired") : QStringLiteral("Pair your phone");
  s.closeButton = s.paired ? QStringLiteral("Done") : QStringLiteral("Cancel");
  if (s.paired) {
    s.pairedLine = *facts.pairedName + QStringLiteral(" is connected. Its notifications will show on the widget.");
    // The other fields keep their defaults: no code, no error and no "New code" button once a
    // phone is paired.
    return s;
  }
  // A code past its time is refused by the receiver: shown as closed, with a way to a new one.
  const bool open = facts.code && facts.code->size() == 6 && facts.until && now <= *facts.until;
  s.code = open ? facts.code->left(3) + QLatin1Char(' ') + facts.code->mid(3) : QStringLiteral("— — —");
  if (!facts.running) {
    // Tested before the error, so a receiver that is off by choice is not shown in red as failed.
    if (!facts.phoneEnabled) {
      s.receiver = QStringLiteral("Off while phone notifications are off");
    } else if (facts.lanError && !facts.lanError->isEmpty()) {
      s.receiver = *facts.lanError;
      s.receiverError = true;
    } else {
      s.receiver = QStringLiteral("Starting the receiver…");
    }
  }
  if (!addresses.isEmpty())
    s.address = QStringLiteral("If your phone can't find the PC, type this address instead: ") + addresses.first();
  // Having no code at all counts as not open too, so this covers both a lapsed time and a code the
  // receiver no longer holds.
  if (!open) {
    s.expired = QStringLiteral("The code expired or was typed wrong too many times.");
    s.newCode = true;
  }
  return s;
}

}  // namespace mp
