#pragma once

#include "ui/kit/upcoming_tile_snapshot.h"
#include "ui/kit/view_context.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace mp {

class CheckCircle;
class ElidedLabel;

// One "coming up" row: a calendar icon for an event or a completion circle for
// a reminder, the title (with the kind icon) and when it is, relative to now.
class UpcomingTile : public QWidget {
  Q_OBJECT

 public:
  UpcomingTile(const ViewContext& ctx, UpcomingItem item, std::function<void()> onTap = {},
               std::function<void()> onToggle = {}, double textScale = 1, QWidget* parent = nullptr);

  void setItem(UpcomingItem item);
  const UpcomingTileSnapshot& snapshot() const { return _snapshot; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void apply();
  void toggle();

  ViewContext _ctx;
  UpcomingItem _item;
  std::function<void()> _onTap;
  std::function<void()> _onToggle;
  UpcomingTileSnapshot _snapshot;
  QLabel* _calendar;
  CheckCircle* _circle;
  QLabel* _kind;
  ElidedLabel* _title;
  ElidedLabel* _when;
};

}  // namespace mp
