#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QLabel;

namespace mp {

// A section whose page comes in a later version: its title and a line saying so.
class SectionPlaceholder : public QWidget {
  Q_OBJECT

 public:
  SectionPlaceholder(const Theme& theme, const QString& title, QWidget* parent = nullptr);
  static QString laterLine(const QString& title);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* _line;
};

}  // namespace mp
