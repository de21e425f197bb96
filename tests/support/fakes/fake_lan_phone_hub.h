#pragma once

#include "core/phone/lan/lan_phone_hub.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace mp::test {

// The phone hub as the local receiver sees it: paired phones and what arrived,
// kept in memory. `hold` keeps every `receive` waiting until `release`.
class FakeLanPhoneHub : public QObject, public LanPhoneHub {
  Q_OBJECT
 public:
  struct Phone {
    NewPairedPhone phone;
    std::optional<Time> lastSeen;
  };

  std::optional<QString> phoneWithTokenHash(const QString& tokenHash) const override;
  void markSeen(const QString& phoneId, Time at) override;
  void addPairedPhone(const NewPairedPhone& phone) override;
  // Stores like the hub: refused without title and text.
  QCoro::Task<bool> receive(Json data, QString phoneId) override;
  void removeByKey(const QString& key) override { removedKeys.append(key); }

  // Pairs a phone directly and gives its token.
  QString pairDirectly(const QString& name = QStringLiteral("Phone"));
  void unpair(const QString& phoneId);

  void hold() { _held = true; }
  void release();

  std::vector<Phone> phones;
  std::vector<std::pair<Json, QString>> received;
  QStringList removedKeys;
  int waiting = 0;

 signals:
  void released();

 private:
  bool _held = false;
};

}  // namespace mp::test
