/*
 * Runs one pairing at a time: start() opens it with a random code and a time limit, and pair()
 * checks a phone's request against both. The right code earns a new token, which goes out in the
 * reply while the hub's record holds only its hash. Success and one wrong code too many both close
 * the pairing; an attempt while none is open is refused without being counted.
 */
#include "core/phone/lan/lan_pairing.h"

#include "core/phone/phone_tokens.h"
#include "core/readout/spoken_words.h"
#include "core/time/clock.h"

#include <QRandomGenerator>

namespace mp {

namespace {

// The text form of a JSON value as the phone meant it: a text as it is, a
// number or flag as written ("12345" for 12345), nothing for null.
std::optional<QString> textForm(const Json& request, const char* key) {
  const auto it = request.find(key);
  if (it == request.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return fromUtf8(it->get<std::string>());
  return fromUtf8(dumpCompact(*it));
}

LanReply refused(const char* message) { return errorReply(403, message); }

}  // namespace

void LanPairing::start() {
  QString code;
  // Drawn digit by digit, so the code is a text of exactly six characters and keeps leading zeros,
  // as in "004217".
  for (int i = 0; i < 6; ++i) code += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::system()->bounded(10)));
  _code = code;
  _until = now() + kOpenFor;
  _wrongCodes = 0;
  _justPaired.reset();
}

// Leaves _justPaired alone, because pair() sets it just before closing; start() clears it.
void LanPairing::cancel() {
  _code.reset();
  _until.reset();
}

LanReply LanPairing::pair(const Json& request, LanPhoneHub& hub, const QString& hostName, bool* closed) {
  *closed = false;
  const QString typed = textForm(request, "code").value_or(QString()).trimmed();
  if (!_code || !_until || now() > *_until)
    return refused("Pairing is not open on the PC. Press \"Pair a phone\" there first.");
  if (typed != *_code) {
    // The wrong code that brings the count to kMaxWrongCodes already closes the pairing, so even
    // the right code is refused after it.
    ++_wrongCodes;
    if (_wrongCodes < kMaxWrongCodes) return refused("That code is not right.");
    cancel();
    *closed = true;
    return refused("Too many wrong codes. Start pairing again on the PC.");
  }
  const QString token = _randomToken();
  const Time at = now();
  NewPairedPhone phone{.id = _randomToken(8),
                       .name = _leftWhole(textForm(request, "device").value_or(QStringLiteral("Phone")), 60),
                       .tokenHash = _hash(token),
                       .paired = at};
  // The hub must get the record before the next line moves it away.
  hub.addPairedPhone(phone);
  _justPaired = std::move(phone);
  cancel();
  *closed = true;
  Json body = Json::object();
  body["token"] = toUtf8(token);
  body["name"] = toUtf8(hostName);
  return {200, std::move(body)};
}

}  // namespace mp
