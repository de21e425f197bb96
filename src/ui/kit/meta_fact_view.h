#pragma once

#include "ui/kit/reminder_tile_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

namespace mp {

// One small fact: a 12-pixel icon, then 3 pixels on, the text at 11.5 pixels,
// both in the fact's colour or the muted one.
class MetaFactView : public QWidget {
  Q_OBJECT

 public:
  MetaFactView(const Theme& theme, const MetaFact& fact, QWidget* parent = nullptr);

  void setFact(const MetaFact& fact);
  const MetaFact& fact() const { return _fact; }
  Argb color() const { return _fact.color.value_or(_muted); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MetaFact _fact;
  Argb _muted;
};

}  // namespace mp
