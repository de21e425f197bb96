#pragma once

#include "ui/pages/today/today_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace mp {

class ElidedLabel;

// A dense row of the Today page's notes glance: a pin or note icon, the title,
// the first line and the checklist count, and when the note was last edited.
class TodayNoteRow final : public QWidget {
  Q_OBJECT

 public:
  TodayNoteRow(const Theme& theme, std::function<void()> onTap, QWidget* parent = nullptr);
  void setRow(const TodayRow& row);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const Theme& _theme;
  std::function<void()> _onTap;
  QLabel* _icon;
  ElidedLabel* _title;
  ElidedLabel* _subtitle;
  QLabel* _when;
  std::optional<bool> _pinned;
};

}  // namespace mp
