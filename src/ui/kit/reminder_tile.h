#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/scheduler.h"
#include "ui/kit/reminder_tile_snapshot.h"
#include "ui/kit/view_context.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace mp {

class CheckCircle;
class ClampedText;
class FlowLayout;
class MetaFactView;

struct ReminderTileOptions {
  // Tapping the row; also the quick menu's "Edit…".
  std::function<void()> onTap;
  // Right-click and press-and-hold open the quick menu.
  bool quickMenu = true;
  // Tapping the circle; without it the circle completes or reopens the reminder.
  std::function<void()> onToggle;
  // The desktop widget's form.
  bool compact = false;
  double textScale = 1;
};

// One reminder row: completion circle, title, a wrapping line of facts, and a
// flag for high and urgent ones. Hosts call setReminder() on each rebuild; it
// changes only what differs.
class ReminderTile : public QWidget {
  Q_OBJECT

 public:
  ReminderTile(const ViewContext& ctx, ReminderPtr reminder, ReminderTileOptions options = {},
               QWidget* parent = nullptr);
  ~ReminderTile() override;

  // Shows `reminder` as it is now (the same one changed, or another).
  void setReminder(ReminderPtr reminder);
  const ReminderTileSnapshot& snapshot() const { return _snapshot; }
  ReminderPtr reminder() const { return _reminder; }
  // How long a press must be held to open the quick menu.
  static constexpr Duration kLongPress = milliseconds(500);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void apply(const ReminderTileSnapshot& s);
  void toggle();
  void openMenu(std::optional<QPoint> at);

  ViewContext _ctx;
  ReminderPtr _reminder;
  ReminderTileOptions _options;
  ReminderTileSnapshot _snapshot;
  bool _built = false;
  CheckCircle* _circle;
  ClampedText* _title;
  QWidget* _factsBox;
  FlowLayout* _facts;
  std::vector<MetaFactView*> _factViews;
  QLabel* _flag;
  Timer _hold;
  bool _held = false;
};

}  // namespace mp
