/*
 * Builds the power section: shut-down timers, the nightly bedtime action and buttons that act at
 * once. The constructor makes the widgets, and refresh() then updates only the bedtime controls,
 * the one part that follows the settings. Bedtime changes go out through _write and come back by
 * way of the watched app state. Timers and immediate actions go straight to the power timer
 * service, which may be absent; the buttons then do nothing.
 */
#include "ui/settings/power/power_settings_view.h"

#include "core/ports/power_timer.h"
#include "core/power/power_action_texts.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/kit/watch_state.h"
#include "ui/openers/openers.h"
#include "ui/kit/kind_button.h"
#include "ui/power/power_countdown.h"
#include "ui/power/power_timer_snapshot.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/blocks/time_btn.h"
#include "ui/settings/power/power_settings_snapshot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>

namespace mp {

namespace {

SettingsGroup* powerGroup(const Theme& theme, const QString& name, QWidget* parent) {
  auto* g = new SettingsGroup(theme, parent);
  g->setObjectName(name);
  return g;
}

// A padded box inside a group, for content that is not a settings row.
QVBoxLayout* powerGroupBox(SettingsGroup* group) {
  // The group owns the box and the box owns the returned layout, so the caller only adds to it and
  // deletes nothing.
  auto* box = new QWidget(group);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 10, 16, 10);
  column->setSpacing(10);
  group->add(box);
  return column;
}

// "Interactive authentication required." or the reason a refusal gave.
QCoro::Task<QString> powerRefusalOf(QCoro::Task<> running) {
  // Turns a thrown refusal into a plain value, so that the caller can handle it in its result
  // callback: an empty string means the action went through. Only std::exception is caught;
  // anything else passes on to whoever awaits.
  try {
    co_await std::move(running);
  } catch (const std::exception& refusal) {
    // The text is copied into a QString here, because what() points into the exception, which ends
    // with this block.
    co_return QString::fromUtf8(refusal.what());
  }
  co_return QString();
}

}  // namespace

PowerSettingsView::PowerSettingsView(const PageContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const ViewContext& view = context.view;
  const Theme& t = *view.theme;
  PowerTimer* timer = view.services.powerTimer;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Power & timers"), this));
  auto* timers = powerGroup(t, QStringLiteral("powerTimersGroup"), this);
  QVBoxLayout* timersBox = powerGroupBox(timers);
  timersBox->addWidget(new PowerCountdown(t, timer));
  QPushButton* dialog =
      makeKindButton(t, QStringLiteral("setPowerTimer"), QStringLiteral("Set a power timer"), QStringLiteral("tonal"),
                        QStringLiteral("timer"), nullptr);
  connect(dialog, &QPushButton::clicked, this, [this] {
    if (_context.openers) _context.openers->showPowerTimerDialog(this);
  });
  timersBox->addWidget(dialog, 0, Qt::AlignLeft);
  auto* quick = new QWidget;
  auto* quickFlow = new FlowLayout(quick, 8, 8);
  quickFlow->setContentsMargins(0, 0, 0, 0);
  // Taken only for the quick timers. These are the same whatever the settings say, so their
  // buttons are built once and refresh() leaves them alone.
  const PowerSettingsSnapshot first = powerSettingsSnapshot(view.state->settings());
  for (const PowerQuickTimer& q : first.quick) {
    QPushButton* b = makeKindButton(t, QStringLiteral("shutDownIn%1").arg(q.minutes), q.label, QStringLiteral("outlined"),
                                       QStringLiteral("power_settings_new"), quick);
    const int minutes = q.minutes;
    connect(b, &QPushButton::clicked, this, [timer, minutes] {
      // The time counts from the click, not from when the section was built. mp:: is needed
      // because the local variable minutes hides the function of that name.
      if (timer) timer->schedule(PowerAction::shutdown, now() + mp::minutes(minutes));
    });
    quickFlow->addWidget(b);
  }
  timersBox->addWidget(quick);
  timersBox->addWidget(new SettingsHint(t, kPowerSettingsNote));
  column->addWidget(timers);

  auto* bedtime = powerGroup(t, QStringLiteral("bedtimeGroup"), this);
  // The switch only writes the setting; its text and the row below follow when refresh() runs.
  _bedtime = new SettingsSwitch(t, [this](bool on) { _write([on](Settings& s) { s.powerDaily = on; }); });
  _bedtime->setObjectName(QStringLiteral("powerDaily"));
  bedtime->add(_bedtime);
  _bedtimeRow = new QWidget(bedtime);
  auto* bedtimeRow = new QHBoxLayout(_bedtimeRow);
  bedtimeRow->setContentsMargins(16, 4, 16, 10);
  bedtimeRow->setSpacing(8);
  _bedtimeAction = new QComboBox;
  _bedtimeAction->setObjectName(QStringLiteral("powerDailyAction"));
  // An item's index is its position in kPowerBedtimeActions. Both the handler below and refresh()
  // count on that, so no item may be added or sorted apart from the list.
  for (PowerAction action : kPowerBedtimeActions) _bedtimeAction->addItem(powerActionLabel(action));
  connect(_bedtimeAction, &QComboBox::activated, this, [this](int index) {
    // An index outside the list, such as -1, falls back to shutdown.
    const PowerAction action = kPowerBedtimeActions.value(index, PowerAction::shutdown);
    _write([action](Settings& s) { s.powerDailyAction = action; });
  });
  // The button reports minutes after midnight, the form the setting is stored in: 23:30 is 1410.
  _bedtimeAt = new TimeBtn(*view.presenter, [this](int minutes) { _write([minutes](Settings& s) { s.powerDailyAt = minutes; }); });
  _bedtimeAt->setObjectName(QStringLiteral("powerDailyAt"));
  bedtimeRow->addWidget(_bedtimeAction);
  bedtimeRow->addWidget(_bedtimeAt);
  bedtimeRow->addStretch(1);
  bedtime->add(_bedtimeRow);
  column->addWidget(bedtime);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Right now"), this));
  auto* rightNow = powerGroup(t, QStringLiteral("rightNowGroup"), this);
  auto* buttons = new QWidget;
  auto* buttonFlow = new FlowLayout(buttons, 8, 8);
  buttonFlow->setContentsMargins(16, 10, 16, 10);
  // The button's name comes from the action's key and not its label, so it stays the same when the
  // wording changes.
  for (PowerAction action : kPowerRightNow) {
    QPushButton* b = makeKindButton(t, QStringLiteral("now.") + powerActionKey(action), powerActionLabel(action),
                                       QStringLiteral("outlined"), powerActionIcon(action), buttons);
    connect(b, &QPushButton::clicked, this, [this, action] { runRightNow(action); });
    buttonFlow->addWidget(b);
  }
  rightNow->add(buttons);
  column->addWidget(rightNow);
  column->addStretch(1);

  // Comes last, because refresh() uses the bedtime widgets without testing their pointers.
  watchAppState(this, *view.state);
}

// Carries out an action immediately, without scheduling it. The task is wrapped by
// powerRefusalOf(), so success and refusal both arrive in the same callback as a string.
void PowerSettingsView::runRightNow(PowerAction action) {
  PowerTimer* timer = _context.view.services.powerTimer;
  if (!timer) return;
  Presenter* presenter = _context.view.presenter;
  // A refusal would otherwise pass unseen: nothing happened on screen.
  runGuarded(
      this, powerRefusalOf(timer->runNow(action)),
      [this, presenter, action](const QString& refusal) {
        if (refusal.isEmpty()) return;
        const QString text = QStringLiteral("Couldn't ") + powerActionVerb(action) + QStringLiteral(": ") + refusal;
        // Showing the message is a task of its own. Its result tells about an action button, which
        // this message doesn't have, so it is ignored.
        runGuarded(this, presenter->snackbar(this, SnackRequest{.text = text}), [](bool) {}, QStringLiteral("power right now"));
      },
      QStringLiteral("power right now"));
}

void PowerSettingsView::refresh() {
  const Settings& settings = _context.view.state->settings();
  const PowerSettingsSnapshot snap = powerSettingsSnapshot(settings);
  _bedtime->setValues(QStringLiteral("Bedtime: every night"), snap.bedtimeOn, snap.bedtimeSubtitle);
  // The row is hidden rather than removed, so the action and time are still there when bedtime is
  // switched on again.
  _bedtimeRow->setVisible(snap.bedtimeOn);
  {
    // Selecting an item from the program must not look like a change to anyone listening to the
    // box.
    const QSignalBlocker quiet(_bedtimeAction);
    // An action that isn't in the list gives -1, which leaves the box without a selection.
    _bedtimeAction->setCurrentIndex(static_cast<int>(kPowerBedtimeActions.indexOf(snap.bedtimeAction)));
  }
  _bedtimeAt->setValues(snap.bedtimeMinutes, settings.use24h);
}

}  // namespace mp
