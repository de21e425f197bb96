/*
 * Lets the user pick a power action and when it should happen. One shared PowerTimerChoice holds
 * the whole state: each control changes a field of it and then calls the local show function,
 * which sets all the controls and the summary from it. Nothing reaches the power timer until
 * "Start timer" is pressed, and the target time is worked out at that moment. The coroutine waits
 * until the presenter is done with the dialog.
 */
#include "ui/power/power_timer_dialog.h"

#include "core/format/date_time_format.h"
#include "core/ports/power_timer.h"
#include "core/power/power_action_texts.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/titled_dialog.h"
#include "ui/kit/kind_button.h"
#include "ui/pages/devices/remote_schedule_snapshot.h"
#include "ui/power/power_timer_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace mp {

namespace {

constexpr int kPowerDialogWidth = 460;
constexpr int kOwnMinutesWidth = 220;
// The chips appear in this order.
constexpr PowerAction kPowerDialogActions[] = {PowerAction::shutdown, PowerAction::restart,  PowerAction::sleep,
                                               PowerAction::hibernate, PowerAction::lock,    PowerAction::signOut,
                                               PowerAction::screenOff};

QPushButton* powerChip(const QString& name, const QString& label, QWidget* parent) {
  auto* chip = new QPushButton(label, parent);
  chip->setObjectName(name);
  chip->setProperty("chip", true);
  // A click flips a checkable button before its handler runs, so clicking the chosen chip would
  // untick it. No button group prevents this; the show function run by each handler sets the ticks
  // right again.
  chip->setCheckable(true);
  chip->setCursor(Qt::PointingHandCursor);
  return chip;
}

}  // namespace

// The context is taken by value, so the coroutine has its own copy for as long as the dialog is
// open.
QCoro::Task<> showPowerTimerDialog(ViewContext context, QWidget* parent) {
  const Theme& t = *context.theme;
  AppState* state = context.state;
  PowerTimer* timer = context.services.powerTimer;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("powerTimer"), QStringLiteral("Power timer"), kPowerDialogWidth,
                                     parent, &column);
  // Shared because each handler captures by copy: they all hold the same choice, and it lives as
  // long as the last of them.
  auto choice = std::make_shared<PowerTimerChoice>(powerTimerStart(now()));

  auto* actions = new QWidget(dialog);
  auto* actionFlow = new FlowLayout(actions, 8, 8);
  actionFlow->setContentsMargins(0, 0, 0, 0);
  // Each chip is kept with its action so that the show function can tell which one to tick.
  QList<std::pair<PowerAction, QPushButton*>> actionChips;
  for (PowerAction action : kPowerDialogActions) {
    QPushButton* chip = powerChip(QStringLiteral("action.") + powerActionKey(action), powerActionLabel(action), actions);
    chip->setIcon(materialIcon(powerActionIcon(action), qcolor(t.colors.text), 18));
    actionFlow->addWidget(chip);
    actionChips.append({action, chip});
  }
  column->addWidget(actions);

  auto* mode = new SegmentedChoice(t, dialog);
  mode->setObjectName(QStringLiteral("mode"));
  column->addWidget(mode);

  auto* afterAWhile = new QWidget(dialog);
  auto* afterColumn = new QVBoxLayout(afterAWhile);
  afterColumn->setContentsMargins(0, 0, 0, 0);
  afterColumn->setSpacing(10);
  auto* minutes = new QWidget(afterAWhile);
  auto* minuteFlow = new FlowLayout(minutes, 8, 8);
  minuteFlow->setContentsMargins(0, 0, 0, 0);
  QList<QPushButton*> minuteChips;
  // minuteChips gets one chip per entry in the same order, so an index into one list is valid in
  // the other. The show function and the click handlers rely on this.
  for (int m : kPowerTimerMinutes) {
    QPushButton* chip = powerChip(QStringLiteral("minutes.%1").arg(m), remoteScheduleMinutesLabel(m), minutes);
    minuteFlow->addWidget(chip);
    minuteChips << chip;
  }
  afterColumn->addWidget(minutes);
  auto* ownMinutes = new QLineEdit(afterAWhile);
  ownMinutes->setObjectName(QStringLiteral("ownMinutes"));
  ownMinutes->setPlaceholderText(QStringLiteral("Or minutes"));
  ownMinutes->setAccessibleName(QStringLiteral("Or minutes"));
  ownMinutes->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  ownMinutes->setMaxLength(9);
  ownMinutes->setFixedWidth(kOwnMinutesWidth);
  afterColumn->addWidget(ownMinutes, 0, Qt::AlignLeft);
  column->addWidget(afterAWhile);

  QPushButton* timeOfDay =
      makeKindButton(t, QStringLiteral("timeOfDay"), {}, QStringLiteral("outlined"), QStringLiteral("schedule"), dialog);
  column->addWidget(timeOfDay, 0, Qt::AlignLeft);

  QLabel* summary = makeMutedLabel(t, t.text.bodySmall.size, dialog);
  summary->setObjectName(QStringLiteral("summary"));
  summary->setTextFormat(Qt::PlainText);
  column->addWidget(summary);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  QPushButton* close = makeKindButton(t, QStringLiteral("close"), QStringLiteral("Close"), QStringLiteral("text"), {}, dialog);
  QPushButton* startTimer = makeKindButton(t, QStringLiteral("startTimer"), QStringLiteral("Start timer"), {}, {}, dialog);
  buttons->addWidget(close);
  buttons->addWidget(startTimer);
  column->addLayout(buttons);

  // Shows the choice; run after every change (the summary counts from now).
  const auto show = [=, theme = context.theme] {
    // setChecked does not emit clicked, so updating the chips here does not call the handlers
    // again.
    for (const auto& [action, chip] : actionChips) chip->setChecked(action == choice->action);
    mode->setSegments({{QStringLiteral("in"), QStringLiteral("After a while"), {}, choice->afterAWhile},
                       {QStringLiteral("at"), QStringLiteral("At a time"), {}, !choice->afterAWhile}});
    // A typed number that matches no chip leaves them all unticked; one that matches ticks its
    // chip.
    for (qsizetype i = 0; i < minuteChips.size(); ++i) minuteChips[i]->setChecked(kPowerTimerMinutes[i] == choice->minutes);
    // Exactly one of the two time inputs shows, depending on the mode.
    afterAWhile->setVisible(choice->afterAWhile);
    timeOfDay->setVisible(!choice->afterAWhile);
    timeOfDay->setText(fmtTime(choice->timeOfDay, state->settings().use24h));
    summary->setText(powerTimerSummary(*choice, now(), state->settings()));
    setKindButtonIcon(startTimer, *theme, powerActionIcon(choice->action));
    // Wrapped rows and text take the height they need at the dialog's fixed width.
    const int inner = kPowerDialogWidth - 48;
    actions->setFixedHeight(actionFlow->heightForWidth(inner));
    minutes->setFixedHeight(minuteFlow->heightForWidth(inner));
    summary->setFixedHeight(summary->heightForWidth(inner));
    // Comes last, because the dialog's size depends on the visibility, texts and fixed heights set
    // above.
    dialog->adjustSize();
  };
  // Fills in the starting choice before any handler is connected.
  show();
  for (const auto& [action, chip] : actionChips)
    QObject::connect(chip, &QPushButton::clicked, dialog, [=, action = action] {
      choice->action = action;
      show();
    });
  for (qsizetype i = 0; i < minuteChips.size(); ++i)
    QObject::connect(minuteChips[i], &QPushButton::clicked, dialog, [=] {
      // The chips and the text field write the same number, so whichever was used last decides.
      choice->minutes = kPowerTimerMinutes[i];
      show();
    });
  QObject::connect(ownMinutes, &QLineEdit::textChanged, dialog, [=](const QString& text) {
    // Text that is not a whole number, such as an empty field or "12a", keeps the minutes chosen
    // before.
    if (const std::optional<int> typed = powerTimerTypedMinutes(text)) choice->minutes = *typed;
    show();
  });
  QObject::connect(mode, &SegmentedChoice::chosen, dialog, [=](const QString& value) {
    // The value is the key given to the segment in the show function: "in" or "at".
    choice->afterAWhile = value == u"in";
    show();
  });
  Presenter* presenter = context.presenter;
  QObject::connect(timeOfDay, &QPushButton::clicked, dialog, [=] {
    // The picker finishes later, so the choice is changed in the callback and not after this call.
    runGuarded(
        dialog, presenter->pickTime(dialog, choice->timeOfDay, state->settings().use24h),
        [=](std::optional<QTime> picked) {
          // No time was picked: the earlier one stays.
          if (!picked) return;
          // Keeps hours and minutes only, like the starting time.
          choice->timeOfDay = QTime(picked->hour(), picked->minute());
          show();
        },
        QStringLiteral("power timer time"));
  });
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(startTimer, &QPushButton::clicked, dialog, [=] {
    // Counted from the press, not from when the dialog opened.
    if (timer) timer->schedule(choice->action, powerTimerTarget(*choice, now()));
    dialog->accept();
  });
  auto shown = presenter->dialog(dialog);
  co_await std::move(shown);
}

}  // namespace mp
