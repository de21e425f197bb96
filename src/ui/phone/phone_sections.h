#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <functional>

class QPushButton;

namespace mp {

class PhoneCardGrid;

// "From your phone" on the Today page: the 12 newest recent notifications in
// one to four columns with "Clear all"; empty while there is none.
class PhoneTodaySection final : public ReactiveView {
  Q_OBJECT

 public:
  explicit PhoneTodaySection(const ViewContext& ctx, QWidget* parent = nullptr);
  PhoneCardGrid* grid() const { return _grid; }

 protected:
  void refresh() override;

 private:
  ViewContext _ctx;
  QWidget* _label;
  PhoneCardGrid* _grid;
};

// "Phone" on the desktop widget: the newest recent notifications up to the
// widget's maximum, the first picture shown big, and "+N more from your
// phone" (which calls `onMore`); empty while there is none or it is off.
class PhoneWidgetSection final : public ReactiveView {
  Q_OBJECT

 public:
  PhoneWidgetSection(const ViewContext& ctx, std::function<void()> onMore, QWidget* parent = nullptr);
  void setScale(double scale);
  PhoneCardGrid* grid() const { return _grid; }
  QPushButton* moreButton() const { return _more; }

 protected:
  void refresh() override;

 private:
  void relabel();

  ViewContext _ctx;
  std::function<void()> _onMore;
  double _scale = 1;
  QWidget* _label = nullptr;
  PhoneCardGrid* _grid;
  QPushButton* _more;
};

}  // namespace mp
