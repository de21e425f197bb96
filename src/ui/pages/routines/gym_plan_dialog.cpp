/*
 * Builds the weekly gym plan form, wraps it in a dialog and turns the accepted choices into
 * routines. The body and the coroutine that shows it share one GymPlan: the widgets write days and
 * time into it as the user edits, and showGymPlanDialog reads it once the dialog has closed. The
 * plan's days run from 1 to 7 while the widget arrays start at 0, so each access subtracts one.
 * The "Add" button is made before the body, because the body's constructor already sets its label
 * and enabled state.
 */
#include "ui/pages/routines/gym_plan_dialog.h"

#include "core/format/date_time_format.h"
#include "core/state/app_state.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

namespace {

// Read at day - 1, so the order must stay Monday first: day 3 takes index 2, "Wednesday".
const char* const kGymDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

GymPlanBody::GymPlanBody(const ViewContext& ctx, std::shared_ptr<GymPlan> plan, QPushButton* add, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _plan(std::move(plan)), _add(add) {
  const Theme& t = *ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* note = new QLabel(QStringLiteral("Tick your training days and say what each one is. The exercises are filled in "
                                         "for you; change them any time."),
                          this);
  note->setWordWrap(true);
  note->setFont(themeFont(t, 13, 400));
  note->setStyleSheet(QStringLiteral("color: %1; padding-bottom: 6px;").arg(cssColor(t.colors.muted)));
  column->addWidget(note);
  for (int day = 1; day <= 7; ++day) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // A reference to the array slot: assigning the new widget fills the member that setDay looks
    // up later. The same goes for the workout and rest slots below.
    QCheckBox*& tick = _ticks[day - 1];
    tick = new QCheckBox(this);
    tick->setObjectName(QStringLiteral("gym-day-%1").arg(day));
    auto* name = new QLabel(QString::fromLatin1(kGymDayNames[day - 1]), this);
    name->setFont(themeFont(t, 14, 500));
    name->setFixedWidth(96);
    QLineEdit*& workout = _workouts[day - 1];
    workout = new QLineEdit(this);
    workout->setObjectName(QStringLiteral("gym-workout-%1").arg(day));
    workout->setPlaceholderText(QStringLiteral("Workout, e.g. Legs"));
    workout->setProperty("compact", true);
    QLabel*& rest = _rests[day - 1];
    rest = new QLabel(QStringLiteral("Rest"), this);
    rest->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
    rest->setFont(themeFont(t, 13, 400));
    row->addWidget(tick);
    row->addWidget(name);
    row->addWidget(workout, 1);
    row->addWidget(rest, 1);
    row->setContentsMargins(0, 0, 0, 0);
    auto* line = new QWidget(this);
    line->setMinimumHeight(40);
    line->setLayout(row);
    column->addWidget(line);

    // The plan decides the starting state, so one that already holds days opens with them ticked;
    // a missing day reads as empty text and shows "Rest".
    const bool on = _plan->days.contains(day);
    tick->setChecked(on);
    workout->setText(_plan->days.value(day));
    workout->setVisible(on);
    rest->setVisible(!on);
    // Connected after setChecked on purpose: a toggle while the row is being filled would run
    // setDay and overwrite the plan's own workout with "Full body".
    connect(tick, &QCheckBox::toggled, this, [this, day](bool checked) { setDay(day, checked); });
    // textEdited reports typing only, so setText in setDay does not come back here. The contains
    // check matters because writing through days[day] would insert a day that is not ticked.
    connect(workout, &QLineEdit::textEdited, this, [this, day](const QString& text) {
      if (_plan->days.contains(day)) _plan->days[day] = text;
    });
  }
  auto* timeRow = new QHBoxLayout;
  auto* timeLabel = new QLabel(QStringLiteral("Time"), this);
  timeLabel->setFont(themeFont(t, 14, 500));
  _time = new QPushButton(this);
  _time->setObjectName(QStringLiteral("gymTime"));
  _time->setProperty("kind", QStringLiteral("outlined"));
  _time->setIcon(materialIcon(QStringLiteral("schedule"), qcolor(t.colors.primary), 18));
  connect(_time, &QPushButton::clicked, this, [this] { pickTime(); });
  timeRow->addWidget(timeLabel);
  timeRow->addStretch(1);
  timeRow->addWidget(_time);
  column->addSpacing(6);
  column->addLayout(timeRow);
  _time->setText(fmtTime(_plan->at, _ctx.state->settings().use24h));
  applyAdd();
}

// Unticking drops the typed workout from both plan and field, so ticking the day again starts from
// "Full body" rather than the earlier text. The field and the "Rest" label share one place in the
// row, so exactly one of them is shown.
void GymPlanBody::setDay(int weekday, bool on) {
  QLineEdit* workout = _workouts[weekday - 1];
  if (on) {
    _plan->days.insert(weekday, QStringLiteral("Full body"));
    workout->setText(QStringLiteral("Full body"));
  } else {
    _plan->days.remove(weekday);
    workout->clear();
  }
  workout->setVisible(on);
  _rests[weekday - 1]->setVisible(!on);
  applyAdd();
}

void GymPlanBody::pickTime() {
  runGuarded(
      this, _ctx.presenter->pickTime(this, _plan->at, _ctx.state->settings().use24h),
      [this](std::optional<QTime> time) {
        // No time picked leaves the plan and the button as they were.
        if (!time || !time->isValid()) return;
        // Keeps hours and minutes only: 07:30:45 becomes 07:30.
        _plan->at = QTime(time->hour(), time->minute());
        _time->setText(fmtTime(_plan->at, _ctx.state->settings().use24h));
      },
      QStringLiteral("gym time"));
}

// Reads the day count from the plan, so it has to run after the map has changed. With no day
// ticked the button is disabled.
void GymPlanBody::applyAdd() {
  _add->setText(gymAddLabel(_plan->days.size()));
  _add->setEnabled(!_plan->days.isEmpty());
}

QDialog* makeGymPlanDialog(const ViewContext& ctx, std::shared_ptr<GymPlan> plan, QWidget* parent) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog =
      makeTitledDialog(*ctx.theme, QStringLiteral("gymPlanDialog"), QStringLiteral("Weekly gym plan"), 440, parent, &column);
  auto* add = new QPushButton(dialog);
  add->setObjectName(QStringLiteral("gymAdd"));
  add->setDefault(true);
  // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
  auto* body = new GymPlanBody(ctx, std::move(plan), add);
  // Scrolls when the window is too short for all seven days.
  auto* scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  makeSeeThrough(scroll);
  scroll->setWidget(body);
  // Leaves 200 pixels of the parent's window for everything around the list. With a body 420 high,
  // a window of 600 gives a minimum of 400, and one of 300 gives 100, raised to 160. Without a
  // parent the body's own height is the limit.
  const int room = parent ? parent->window()->height() - 200 : body->sizeHint().height();
  scroll->setMinimumHeight(std::max(160, std::min(body->sizeHint().height(), room)));
  column->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("gymCancel"));
  cancel->setProperty("kind", QStringLiteral("text"));
  buttons->addWidget(cancel);
  buttons->addWidget(add);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

// Takes the context by value, since the coroutine goes on after its caller has returned. The guard
// is needed for the same reason: `over` may be destroyed while the dialog is open.
QCoro::Task<> showGymPlanDialog(ViewContext ctx, QWidget* over) {
  QPointer<QWidget> guard(over);
  auto plan = std::make_shared<GymPlan>();
  auto shown = ctx.presenter->dialog(makeGymPlanDialog(ctx, plan, over));
  const int result = co_await std::move(shown);
  if (result != QDialog::Accepted || plan->days.isEmpty()) co_return;
  // Runs before the guard is checked, so the routines are made even if the page has gone or is
  // hidden; only the snack bar is left out then.
  const qsizetype made = makeGymPlan(*ctx.state, *plan).size();
  if (!guard || !guard->isVisible()) co_return;
  auto told = ctx.presenter->snackbar(guard, {.text = gymAddedText(made)});
  co_await std::move(told);
}

}  // namespace mp
