#pragma once

#include "platform/displays/displays.h"

namespace mp {

// The screens Qt knows (XRandR outputs on X11), identified by their output name.
class LinuxDisplays final : public Displays {
 public:
  QList<DisplayReading> all() override;
  QString primaryId() override;
};

}  // namespace mp
