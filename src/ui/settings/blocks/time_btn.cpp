/*
 * Shows the stored minutes as a time and, when pressed, hands them to the presenter's picker; a
 * picked time goes to the callback only, and the button changes when setValues is next called.
 */
#include "ui/settings/blocks/time_btn.h"

#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/settings/blocks/block_snapshots.h"

namespace mp {

TimeBtn::TimeBtn(Presenter& presenter, std::function<void(int)> onPick, QWidget* parent)
    : QPushButton(parent), _presenter(presenter), _onPick(std::move(onPick)) {
  setProperty("kind", QStringLiteral("outlined"));
  connect(this, &QPushButton::clicked, this, [this] { pick(); });
}

void TimeBtn::setValues(qint64 minutes, bool use24h) {
  _minutes = minutes;
  _use24h = use24h;
  const QString text = timeButtonText(minutes, use24h);
  if (this->text() != text) setText(text);
}

void TimeBtn::pick() {
  runGuarded(
      this, _presenter.pickTime(this, timeOfMinutes(_minutes), _use24h),
      [this](std::optional<QTime> time) {
        // Empty when the picker was cancelled; 21:30 reaches the callback as 1290.
        if (time && time->isValid()) _onPick(minutesOf(*time));
      },
      QStringLiteral("time picker"));
}

}  // namespace mp
