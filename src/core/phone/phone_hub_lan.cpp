/*
 * Lets the local-network receiver reach the hub through the LanPhoneHub interface, naming phones
 * by id where the hub takes whole records. Most calls are passed straight on; `receive` looks the
 * sender up first.
 */
#include "core/phone/phone_hub_lan.h"

#include "core/phone/phone_hub.h"

namespace mp {

std::optional<QString> PhoneHubLan::phoneWithTokenHash(const QString& tokenHash) const {
  const std::optional<PairedPhone> phone = _hub.phoneWithTokenHash(tokenHash);
  if (!phone) return std::nullopt;
  return phone->id;
}

void PhoneHubLan::markSeen(const QString& phoneId, Time at) { _hub.markSeen(phoneId, at); }

void PhoneHubLan::addPairedPhone(const NewPairedPhone& phone) {
  _hub.addPhone(PairedPhone{
      .id = phone.id, .name = phone.name, .tokenHash = phone.tokenHash, .paired = phone.paired, .lastSeen = phone.paired});
}

QCoro::Task<bool> PhoneHubLan::receive(Json data, QString phoneId) {
  // Looked up on each call, and copied so the record outlives changes to the hub's list.
  std::optional<PairedPhone> sender;
  for (const PairedPhone& phone : _hub.phones())
    if (phone.id == phoneId) sender = phone;
  if (!sender) co_return false;
  // `quiet` stays false, so new items reach onNewItem.
  auto storing = _hub.receive(std::move(data), std::move(sender));
  co_return co_await std::move(storing);
}

void PhoneHubLan::removeByKey(const QString& key) { _hub.removeByKey(key); }

}  // namespace mp
