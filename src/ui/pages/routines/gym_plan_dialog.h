#pragma once

#include "ui/kit/view_context.h"
#include "ui/pages/routines/routine_templates.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

// The gym plan dialog's body: a row per weekday (a tick, the day's name, its
// workout or "Rest") and the time. It writes every change into `plan` at once,
// so the choices outlive the dialog.
class GymPlanBody : public QWidget {
  Q_OBJECT

 public:
  GymPlanBody(const ViewContext& ctx, std::shared_ptr<GymPlan> plan, QPushButton* add, QWidget* parent = nullptr);

 private:
  void setDay(int weekday, bool on);
  void pickTime();
  void applyAdd();

  ViewContext _ctx;
  std::shared_ptr<GymPlan> _plan;
  QPushButton* _add;
  QPushButton* _time;
  QCheckBox* _ticks[7];
  QLineEdit* _workouts[7];
  QLabel* _rests[7];
};

// The "Weekly gym plan" dialog, not shown yet; `plan` holds its choices.
QDialog* makeGymPlanDialog(const ViewContext& ctx, std::shared_ptr<GymPlan> plan, QWidget* parent);

// Shows the dialog and, on "Add …", makes one weekly routine per ticked day
// and says so in a snack bar while `over` is still there.
QCoro::Task<> showGymPlanDialog(ViewContext ctx, QWidget* over);

}  // namespace mp
