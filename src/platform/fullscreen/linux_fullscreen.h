#pragma once

#include "core/ports/full_screen_test.h"

namespace mp {

// The full-screen test of the X11 desktop (XWayland included); on any other
// platform nothing is ever in front full screen.
class LinuxFullScreenTest final : public FullScreenTest {
 public:
  QCoro::Task<bool> fullScreenInFront() override;
};

}  // namespace mp
