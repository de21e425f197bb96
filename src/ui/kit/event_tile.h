#pragma once

#include "ui/kit/event_tile_snapshot.h"
#include "ui/kit/view_context.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace mp {

class ElidedLabel;

// One event occurrence: a bar in its calendar's colour, the title, and a line
// with a red "NOW" badge while it runs and its times or "All day".
class EventTile : public QWidget {
  Q_OBJECT

 public:
  EventTile(const ViewContext& ctx, EventOccurrence occurrence, bool compact = false,
            std::function<void()> onTap = {}, double textScale = 1, QWidget* parent = nullptr);

  void setOccurrence(EventOccurrence occurrence);
  const EventTileSnapshot& snapshot() const { return _snapshot; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void apply();

  ViewContext _ctx;
  EventOccurrence _occurrence;
  bool _compact;
  std::function<void()> _onTap;
  EventTileSnapshot _snapshot;
  ElidedLabel* _title;
  QWidget* _badge;
  ElidedLabel* _when;
};

}  // namespace mp
