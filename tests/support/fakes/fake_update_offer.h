#pragma once

#include "ui/shell/update_offer.h"

namespace mp::test {

// An updater whose stage and release the test sets; download() moves the
// stage on, as the real one does.
class FakeUpdateOffer final : public UpdateOffer {
 public:
  bool isAvailable = false;
  std::optional<QString> release;
  int downloads = 0;

  bool available() const override { return isAvailable; }
  std::optional<QString> version() const override { return release; }
  void download() override {
    ++downloads;
    isAvailable = false;
    emit changed();
  }
  void offer(const QString& version) {
    isAvailable = true;
    release = version;
    emit changed();
  }
};

}  // namespace mp::test
