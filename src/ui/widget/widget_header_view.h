#pragma once

#include "ui/kit/view_context.h"
#include "ui/widget/widget_header_snapshot.h"

#include <QWidget>

class QToolButton;

namespace mp {

class DragToMove;
class ElidedLabel;
class WidgetHeaderActions;
class WidgetHeaderClock;

// The thin bar of today's progress under the header's row: a track in the
// outline colour, filled from the left with the brand gradient.
class WidgetProgressLine final : public QWidget {
  Q_OBJECT

 public:
  WidgetProgressLine(const Theme& theme, QWidget* parent = nullptr);
  void setValue(double value);
  double value() const { return _value; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Theme& _theme;
  double _value = 0;
};

// The top strip of the widget card: the clock and date (the handle that moves
// the window unless its position is locked), the stop-talking, voice,
// refresh, add, open and options buttons, and today's progress underneath.
class WidgetHeader final : public QWidget {
  Q_OBJECT

 public:
  WidgetHeader(const ViewContext& ctx, WidgetHeaderActions* actions, QWidget* parent = nullptr);

  void setSnapshot(const WidgetHeaderSnapshot& snapshot);
  const WidgetHeaderSnapshot& snapshot() const { return _snapshot; }
  // The add button as a panel opens or closes, between rebuilds.
  void setAddOpen(bool open);

  DragToMove* handle() const { return _handle; }
  WidgetHeaderClock* clock() const { return _clock; }
  QToolButton* voiceButton() const { return _voice; }
  QToolButton* addButton() const { return _add; }
  QToolButton* openButton() const { return _open; }
  QToolButton* optionsButton() const { return _options; }
  WidgetProgressLine* progress() const { return _progress; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* iconButton(const QString& name, const QString& icon, const QString& tooltip);
  void setIcon(QToolButton* button, const QString& icon);

  ViewContext _ctx;
  WidgetHeaderSnapshot _snapshot;
  DragToMove* _handle;
  WidgetHeaderClock* _clock;
  ElidedLabel* _weekday;
  ElidedLabel* _date;
  QToolButton* _voice;
  QToolButton* _add;
  QToolButton* _open;
  QToolButton* _options;
  WidgetProgressLine* _progress;
};

}  // namespace mp
