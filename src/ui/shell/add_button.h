#pragma once

#include "ui/theme/theme.h"

#include <QAbstractButton>

namespace mp {

// The plus on the brand gradient with a coloured shadow: the side bar's wide
// "New", the rail's small one, or the phone layout's floating one.
class AddButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Form { wide, small, regular };

  AddButton(const Theme& theme, Form form, QWidget* parent = nullptr);
  Form form() const { return _form; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme _theme;
  Form _form;
};

}  // namespace mp
