#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/move_all_button.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace mp {

class ElidedLabel;
struct Theme;

// The bar at the bottom of the widget's card that offers to undo the last
// change made there for a few seconds. A new offer replaces the one showing at
// once: the earlier action can no longer run and the time starts again.
class WidgetUndoBar final : public QFrame {
  Q_OBJECT

 public:
  static constexpr Duration kShownFor = seconds(6);

  explicit WidgetUndoBar(const Theme& theme, QWidget* parent = nullptr);

  // Shows `message` with "Undo" running `undo` once.
  void offer(const QString& message, std::function<void()> undo);
  // "Undo": hides the bar, then runs the offered action; nothing when none is offered.
  void undo();
  bool offered() const { return static_cast<bool>(_undo); }
  // Kept after the bar hides, as the card's state keeps it.
  const QString& message() const { return _message; }
  QString icon() const { return _iconName; }
  // The hook handed to the parts of the card that offer their own undo.
  OfferUndo hook();

 private:
  void withdraw();

  const Theme& _theme;
  std::function<void()> _undo;
  QString _message;
  QString _iconName;
  Timer _timer;
  QLabel* _icon;
  ElidedLabel* _text;
  QPushButton* _button;
};

}  // namespace mp
