#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/tappable.h"
#include "ui/kit/view_context.h"
#include "ui/pages/shopping/shopping_section_snapshot.h"
#include "ui/theme/theme.h"

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace mp {

class CheckCircle;
class ElidedLabel;

// One item to get in the section: ring, name, amount; a tap anywhere ticks it.
class ShoppingSectionRow : public Tappable {
  Q_OBJECT

 public:
  // Sized once, from the section's snapshot.
  ShoppingSectionRow(const Theme& theme, const ShoppingSectionSnapshot& section, std::function<void()> onTap,
                     QWidget* parent = nullptr);
  void setRow(const ShopSectionRow& row);

 private:
  CheckCircle* _ring;
  ElidedLabel* _name;
  QLabel* _amount;
};

// The short "Shopping" section: "Shopping · n" with "Open", then the first
// items to get, each ticked off by a tap, and "+n more". In a card on the
// Today page; compact (no card, smaller) in the desktop widget. Absent while
// nothing is left to get. Redraws on changes of the list and the settings,
// keeping its rows by item id.
class ShoppingSection : public ReactiveView {
  Q_OBJECT

 public:
  ShoppingSection(const ViewContext& context, std::function<void()> openPage, bool compact = false,
                  double fontScale = 1.0, int max = 6, QWidget* parent = nullptr);
  ~ShoppingSection() override;

  const ShoppingSectionSnapshot& snapshot() const { return _snapshot; }

 signals:
  void presentChanged(bool present);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  std::function<void()> _openPage;
  bool _compact;
  double _fontScale;
  int _max;
  ShoppingSectionSnapshot _snapshot;
  QVBoxLayout* _column;
  QWidget* _label = nullptr;
  QString _caption;
  QWidget* _box;
  QLabel* _more;
  std::unique_ptr<KeyedChildren> _rows;
};

}  // namespace mp
