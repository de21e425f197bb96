#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QLabel;

namespace mp {

// The text pieces of a section body.
//
//   column->addWidget(new SettingsTitle(theme, "General"));
//   column->addWidget(new SettingsHint(theme, "What syncs: …"));

// A section heading in bold, with space above it.
class SettingsTitle : public QWidget {
  Q_OBJECT

 public:
  SettingsTitle(const Theme& theme, const QString& text, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* _label;
};

// A light-bulb icon, then the text in small muted type (wrapping).
class SettingsHint : public QWidget {
  Q_OBJECT

 public:
  SettingsHint(const Theme& theme, const QString& text, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* _label;
};

}  // namespace mp
