#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace mp {

// A phone that has just paired, for the hub to keep.
struct NewPairedPhone {
  QString id;         // 8 secure random bytes, URL-safe Base64
  QString name;       // at most 60 characters, "Phone" when none was given
  QString tokenHash;  // SHA-256 of the bearer token; the token itself is never kept
  Time paired;
};

// What the local receiver needs of the phone hub: the paired phones and the two
// ways a notification arrives. Called on the UI thread only.
class LanPhoneHub {
 public:
  virtual ~LanPhoneHub() = default;
  // The id of the paired phone whose token has this digest, if any.
  virtual std::optional<QString> phoneWithTokenHash(const QString& tokenHash) const = 0;
  // An authorised request from that phone just arrived (kept in memory; written with the next save).
  virtual void markSeen(const QString& phoneId, Time at) = 0;
  // Appends the phone to the paired phones (last seen when it paired) and saves.
  virtual void addPairedPhone(const NewPairedPhone& phone) = 0;
  // Stores one notification sent by that phone, not quiet; false when refused.
  virtual QCoro::Task<bool> receive(Json data, QString phoneId) = 0;
  // The phone withdrew the notifications with this key.
  virtual void removeByKey(const QString& key) = 0;
};

}  // namespace mp
