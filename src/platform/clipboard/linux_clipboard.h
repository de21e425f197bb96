#pragma once

#include "core/ports/clipboard.h"

namespace mp {

// The desktop's clipboard through Qt (X11 selection or Wayland data device).
class LinuxClipboard final : public Clipboard {
 public:
  QCoro::Task<bool> setText(QString text) override;
};

}  // namespace mp
