#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

namespace mp {

// The body of a section that comes in a later version: its title and the
// same later-version line the shell's placeholder pages show.
class SettingsLaterSection : public QWidget {
  Q_OBJECT

 public:
  SettingsLaterSection(const Theme& theme, const QString& title, QWidget* parent = nullptr);
};

}  // namespace mp
