/*
 * Keeps paired phones and received messages in plain vectors that the test can read. A phone is
 * looked up by the hash of its token, and held messages wait on a signal until released.
 */
#include "support/fakes/fake_lan_phone_hub.h"

#include "core/phone/phone_tokens.h"
#include "core/time/clock.h"

#include <QCoroSignal>
#include <QPointer>

namespace mp::test {

std::optional<QString> FakeLanPhoneHub::phoneWithTokenHash(const QString& tokenHash) const {
  for (const Phone& p : phones)
    if (p.phone.tokenHash == tokenHash) return p.phone.id;
  return std::nullopt;
}

void FakeLanPhoneHub::markSeen(const QString& phoneId, Time at) {
  for (Phone& p : phones)
    if (p.phone.id == phoneId) p.lastSeen = at;
}

// The pairing time doubles as the first last-seen time.
void FakeLanPhoneHub::addPairedPhone(const NewPairedPhone& phone) { phones.push_back({phone, phone.paired}); }

QCoro::Task<bool> FakeLanPhoneHub::receive(Json data, QString phoneId) {
  if (_held) {
    QPointer<FakeLanPhoneHub> self(this);
    ++waiting;
    co_await qCoro(this, &FakeLanPhoneHub::released);
    if (!self) co_return false;
    --waiting;
  }
  const auto text = [&](const char* key) {
    const auto it = data.find(key);
    // Only a non-empty string counts: a numeric title with no text is refused.
    return it != data.end() && it->is_string() && !it->get<std::string>().empty();
  };
  if (!text("title") && !text("text")) co_return false;
  received.emplace_back(std::move(data), phoneId);
  co_return true;
}

QString FakeLanPhoneHub::pairDirectly(const QString& name) {
  // The caller gets the token itself, while the phone entry keeps only its hash.
  const QString token = _randomToken();
  addPairedPhone({.id = _randomToken(8), .name = name, .tokenHash = _hash(token), .paired = now()});
  return token;
}

void FakeLanPhoneHub::unpair(const QString& phoneId) {
  std::erase_if(phones, [&](const Phone& p) { return p.phone.id == phoneId; });
}

void FakeLanPhoneHub::release() {
  // Cleared before the signal, so a receive that starts from now on does not wait.
  _held = false;
  emit released();
}

}  // namespace mp::test
