#pragma once

#include <QByteArray>

#include <optional>

namespace mp {

// Per-user protection of secret values, so a stored secret is useless to
// another user or computer. Called on the file worker, one call at a time.
class Protector {
 public:
  virtual ~Protector() = default;
  // The protected form of `plain`, or nothing when it cannot be protected.
  virtual std::optional<QByteArray> protect(const QByteArray& plain) = 0;
  // The plain bytes, or nothing when `sealed` was not protected here or is damaged.
  virtual std::optional<QByteArray> unprotect(const QByteArray& sealed) = 0;
  // Said before first use when values protected earlier are stored: a new key
  // made now would leave them unreadable for good, so none may be made.
  virtual void protectedValuesExist() {}
};

}  // namespace mp
