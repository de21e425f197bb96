#pragma once

#include "core/ports/clipboard.h"

#include <QStringList>

namespace mp::test {

// Records what was copied; with `fail` set, refuses like a clipboard that cannot be set.
class FakeClipboard final : public Clipboard {
 public:
  QCoro::Task<bool> setText(QString text) override {
    if (fail) co_return false;
    copied << text;
    co_return true;
  }

  bool fail = false;
  QStringList copied;
};

}  // namespace mp::test
