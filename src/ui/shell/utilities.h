#pragma once

#include "ui/kit/view_context.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QToolButton;

namespace mp {

class AppWindowShell;
class Pill;

// The window's small buttons: stop talking, the alerts bell (while an alert
// is active, with their number), the voice menu and "Back to widget".
class Utilities : public QWidget {
  Q_OBJECT

 public:
  Utilities(const ViewContext& context, AppWindowShell& shell, bool compact, Qt::Orientation orientation,
            std::function<void()> onBell, QWidget* parent = nullptr);

  // 0 hides the bell.
  void setBellCount(int count);
  QToolButton* bell() const { return _bell; }

 private:
  QToolButton* _bell;
  Pill* _badge;
};

}  // namespace mp
