#pragma once

class QWidget;

namespace mp {

// Window-size classes shared by the pages.
struct Sizes {
  static constexpr double kPhoneWidth = 600;
  // Phone-sized: narrower than 600 logical pixels.
  static bool phone(double windowWidth) { return windowWidth < kPhoneWidth; }
  // The test for the window that holds `context`.
  static bool phone(const QWidget* context);
};

}  // namespace mp
