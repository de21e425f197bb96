#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/view_context.h"

#include <QStringList>
#include <QWidget>

class QToolButton;
class QVariantAnimation;

namespace mp {

// How a refresh button looks for the shared refresh state.
struct RefreshButtonLook {
  QString icon;
  QString tooltip;
  bool enabled = true;
  bool spinning = false;
  bool problem = false;  // the sign in the error colour
  bool ok = false;       // the tick in green
};
RefreshButtonLook refreshButtonLook(bool refreshing, bool showResult, const QStringList& problems);

// The button that refreshes calendars, sync and mail at once. Every button
// follows the one shared refresh: all spin during a run and show its outcome
// for 3 seconds after it; only the one that started it shows the snack bar.
class RefreshButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr Duration kShowResultFor = seconds(3);
  static inline const QString kUpToDate = QStringLiteral("Up to date: calendars, email and your devices");

  // `compact` makes a dense button, `tonal` a filled, tinted one.
  RefreshButton(const ViewContext& context, int iconSize, bool compact, bool tonal, QWidget* parent = nullptr);
  ~RefreshButton() override;

  QToolButton* button() const { return _button; }
  const RefreshButtonLook& look() const { return _look; }

 private:
  void onChange(bool refreshing);
  void go();
  void apply();

  ViewContext _context;
  int _iconSize;
  QToolButton* _button;
  QVariantAnimation* _spin = nullptr;
  double _angle = 0;
  bool _showResult = false;
  Timer _resultTimer;
  RefreshButtonLook _look;
};

}  // namespace mp
