#pragma once

#include "core/phone/lan/lan_exchange.h"
#include "core/phone/lan/lan_phone_hub.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// The pairing code a phone types: open for 600 seconds and five wrong tries.
class LanPairing {
 public:
  static constexpr int kMaxWrongCodes = 5;
  static constexpr auto kOpenFor = std::chrono::seconds(600);

  // Opens a new six-digit code (replacing an open one) and forgets the phone paired last.
  void start();
  // Closes the code.
  void cancel();

  // The open code; an expired one stays set until something closes it.
  const std::optional<QString>& code() const { return _code; }
  const std::optional<Time>& until() const { return _until; }
  int wrongCodes() const { return _wrongCodes; }
  // The phone paired with the code opened last.
  const std::optional<NewPairedPhone>& justPaired() const { return _justPaired; }

  // The answer to POST "/mp/pair". A right code adds the phone to `hub` and closes
  // the code, and so does the last wrong one; `closed` tells the caller to notify.
  LanReply pair(const Json& request, LanPhoneHub& hub, const QString& hostName, bool* closed);

 private:
  std::optional<QString> _code;
  std::optional<Time> _until;
  int _wrongCodes = 0;
  std::optional<NewPairedPhone> _justPaired;
};

}  // namespace mp
