#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/theme/theme.h"

#include <QFrame>

class QVBoxLayout;

namespace mp {

// A card holding a section's controls one under another, with a hairline
// inset 16 px at both ends between two consecutive visible controls. An empty
// group is an empty card.
//
// A body made once adds its controls; a body refreshed in place keeps them by
// key, so a control being used survives the refresh:
//   group->children().begin();
//   group->children().keep<SettingsSwitch>("use24h", make)->setValues(…);
//   group->children().end();
class SettingsGroup : public QFrame {
  Q_OBJECT

 public:
  explicit SettingsGroup(const Theme& theme, QWidget* parent = nullptr);

  void add(QWidget* control);
  KeyedChildren& children() { return _children; }
  QVBoxLayout* column() const { return _column; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb _hairline;
  QVBoxLayout* _column;
  KeyedChildren _children;
};

}  // namespace mp
