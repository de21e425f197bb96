#pragma once

#include "ui/pages/today/today_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace mp {

class ClampedText;
class ElidedLabel;
class ProgressRing;

// How the day stands: a ring with the share done, a headline and a second
// line, and the four counts (overdue, due, events, done). Wide, one row;
// otherwise ring and headline above the four counts in equal widths.
class TodayDayCard final : public QWidget {
  Q_OBJECT

 public:
  explicit TodayDayCard(const Theme& theme, QWidget* parent = nullptr);

  void setFacts(const DayCardFacts& facts, bool wide);
  const DayCardText& text() const { return _text; }
  ProgressRing* ring() const { return _ring; }
  bool wide() const { return _wide; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Metric {
    QWidget* box;
    QLabel* number;
    Argb color;
  };
  Metric makeMetric(const QString& objectName, const QString& label, Argb color);
  void arrange(bool wide);

  Theme _theme;
  DayCardText _text;
  bool _wide = false;
  ProgressRing* _ring;
  QLabel* _percent;
  QLabel* _tick;
  ElidedLabel* _headline;
  ClampedText* _detail;
  QWidget* _headBlock;
  std::vector<Metric> _metrics;
  std::vector<QWidget*> _dividers;
};

}  // namespace mp
