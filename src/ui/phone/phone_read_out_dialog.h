#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace mp {

class KeyedChildren;
class ReadWordsRowView;
class SwitchTile;

// The body of "Reading phone notifications aloud": the switch, and while it
// is on the word limit and one tick per known app (ticked: read aloud).
// Rebuilt from the settings at every change; the ticks are kept by app.
class PhoneReadOutBody final : public ReactiveView {
  Q_OBJECT

 public:
  PhoneReadOutBody(const ViewContext& ctx, QWidget* parent = nullptr);
  ~PhoneReadOutBody() override;

 protected:
  void refresh() override;

 private:
  ViewContext _ctx;
  SwitchTile* _switch;
  QWidget* _more;
  ReadWordsRowView* _words;
  QLabel* _hint;
  std::unique_ptr<KeyedChildren> _apps;
};

QCoro::Task<> showPhoneReadOutDialog(ViewContext ctx, QWidget* parent);

}  // namespace mp
