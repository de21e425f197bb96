#pragma once

#include "ui/kit/tappable.h"
#include "ui/theme/theme.h"

#include <optional>

namespace mp {

class ElidedLabel;
class SoftIcon;

// A tappable row: tinted icon, a one-line title with an optional one-line
// subtitle, and a chevron unless compact. Selected rows are filled with the
// primary colour at 13 % and set the title in bold.
class NavRow : public Tappable {
  Q_OBJECT

 public:
  NavRow(const Theme& theme, const QString& icon, const QString& title, const QString& subtitle,
         std::optional<Argb> color, std::function<void()> onTap, bool selected = false, bool compact = false,
         QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool selected() const { return _selected; }
  SoftIcon* icon() const { return _icon; }
  ElidedLabel* title() const { return _title; }

 private:
  Theme _theme;
  std::optional<Argb> _color;
  bool _compact;
  bool _selected = false;
  SoftIcon* _icon;
  ElidedLabel* _title;
};

}  // namespace mp
