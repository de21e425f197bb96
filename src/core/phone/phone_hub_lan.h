#pragma once

#include "core/phone/lan/lan_phone_hub.h"

namespace mp {

class PhoneHub;

// The phone hub as the local-network receiver reaches it: its paired phones
// and the notifications they send.
class PhoneHubLan final : public LanPhoneHub {
 public:
  explicit PhoneHubLan(PhoneHub& hub) : _hub(hub) {}

  std::optional<QString> phoneWithTokenHash(const QString& tokenHash) const override;
  void markSeen(const QString& phoneId, Time at) override;
  void addPairedPhone(const NewPairedPhone& phone) override;
  // False when no paired phone has that id any more (it was unpaired meanwhile).
  QCoro::Task<bool> receive(Json data, QString phoneId) override;
  void removeByKey(const QString& key) override;

 private:
  PhoneHub& _hub;
};

}  // namespace mp
