#pragma once

#include "ui/theme/theme.h"

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace mp {

// The tinted strip offering an available update: "What's new" opens the
// update settings, "Update now" starts the download.
class UpdateBanner : public QFrame {
  Q_OBJECT

 public:
  UpdateBanner(const Theme& theme, std::function<void()> onWhatsNew, std::function<void()> onUpdate,
               QWidget* parent = nullptr);
  // None hides the banner.
  void apply(const std::optional<QString>& text);
  QString text() const;

 private:
  QLabel* _text;
};

}  // namespace mp
