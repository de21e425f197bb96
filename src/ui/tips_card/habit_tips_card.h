#pragma once

#include "core/habits/tip_announcer.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/tips_card/tips_card_snapshot.h"

#include <QCoroTask>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mp {

class SwitchTile;

// What the card needs of remote control: whether its device list has loaded
// once, and a refresh. Empty while there is no remote control service.
struct DeviceListRefresh {
  std::function<bool()> loaded;
  std::function<QCoro::Task<>()> refresh;
};

// "Suggested for you": the learner's current suggestions with apply and
// "No thanks", what it has noticed, the learning switch and "Forget what it learned".
class HabitTipsCard : public ReactiveView {
  Q_OBJECT

 public:
  HabitTipsCard(const ViewContext& context, AdviceSource advice = adviceOf, DeviceListRefresh remote = {},
                QWidget* parent = nullptr);

 protected:
  void refresh() override;
  void showEvent(QShowEvent* event) override;

 private:
  void apply(const Tip& tip);

  ViewContext _context;
  AdviceSource _advice;
  DeviceListRefresh _remote;
  bool _askedRemote = false;
  TipsCardState _state;

  QLabel* _line;
  QWidget* _done;
  QLabel* _doneText;
  QVBoxLayout* _tiles;
  QPushButton* _noticedButton;
  QLabel* _noticed;
  SwitchTile* _learn;
  QPushButton* _forget;
};

}  // namespace mp
