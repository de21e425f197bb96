#pragma once

#include <QPushButton>

#include <functional>

namespace mp {

class Presenter;

// An outlined button showing a stored minute of the day in the user's clock
// (12- or 24-hour). The minutes are wrapped into the day first, so any stored
// number shows a real time. A press opens the presenter's time picker at that
// time; a picked time reaches `onPick` as minutes after midnight (7:05 → 425),
// a cancelled picker changes nothing.
class TimeBtn : public QPushButton {
  Q_OBJECT

 public:
  TimeBtn(Presenter& presenter, std::function<void(int minutes)> onPick, QWidget* parent = nullptr);

  void setValues(qint64 minutes, bool use24h);
  qint64 minutes() const { return _minutes; }

 private:
  void pick();

  Presenter& _presenter;
  std::function<void(int)> _onPick;
  qint64 _minutes = 0;
  bool _use24h = false;
};

}  // namespace mp
