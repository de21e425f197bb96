#pragma once

#include "core/time/time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mp {

class PhoneLan;
struct Settings;

// What the pairing dialog reads of the receiver.
struct PhonePairFacts {
  std::optional<QString> code;  // six digits while a code is open
  std::optional<Time> until;    // when the open code stops being accepted
  std::optional<QString> pairedName;  // the phone that used the code
  bool running = false;
  std::optional<QString> lanError;
  bool phoneEnabled = true;
};
PhonePairFacts phonePairFacts(const PhoneLan& lan, const Settings& settings);

struct PhonePairSnapshot {
  QString title;  // "Pair your phone", then "Paired"
  bool paired = false;
  // Before pairing.
  QString code;           // "123 456", or "— — —" while none is open or it expired
  QString receiver;       // empty while the receiver runs
  bool receiverError = false;
  QString address;        // empty without an address
  QString expired;        // red; empty while a code is open
  bool newCode = false;
  // After pairing: the phone's name (plain text) and the rest of the line.
  QString pairedLine;
  QString closeButton;    // "Cancel", then "Done"
};

PhonePairSnapshot phonePairSnapshot(const PhonePairFacts& facts, const QStringList& addresses, Time now);

}  // namespace mp
