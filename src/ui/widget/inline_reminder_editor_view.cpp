#include "ui/widget/inline_reminder_editor_view.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

InlineReminderEditor::InlineReminderEditor(const ViewContext& ctx, const ReminderPtr& reminder,
                                           InlineEditorActions actions, QWidget* parent)
    : InlineEditFrame(ctx, std::move(actions), parent), _id(reminder->id), _reminder(reminder),
      _edits(ReminderEdits::of(*reminder)) {
  setObjectName(QStringLiteral("inlineReminderEditor"));
  const Theme& t = *ctx.theme;
  _snapshot = inlineReminderSnapshot(*_reminder, _edits, now(), ctx.state->settings());

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(4);
  _title = field(QStringLiteral("inlineTitle"), _snapshot.titleHint, 13.5, 500);
  _title->setText(_edits.title);
  _title->selectAll();
  connect(_title, &QLineEdit::textChanged, this, [this](const QString& text) { _edits.title = text; });
  connect(_title, &QLineEdit::returnPressed, this, [this] { save(); });
  titleRow->addWidget(_title, 1);
  titleRow->addWidget(saveButton(QStringLiteral("Save (Enter)")));
  column()->addLayout(titleRow);

  _chips = new InlineChipRow(t, [this](const QString& key) { chipTapped(key); });
  _chips->tabAfter(_title);
  column()->addWidget(_chips);

  _stepRow = new QWidget;
  auto* stepLine = new QHBoxLayout(_stepRow);
  stepLine->setContentsMargins(0, 0, 0, 0);
  stepLine->setSpacing(6);
  auto* plus = new QLabel;
  plus->setPixmap(materialIcon(QStringLiteral("add"), qcolor(t.colors.muted), 16).pixmap(16, 16));
  _step = field(QStringLiteral("inlineStep"), QString(), 12.5, 400);
  connect(_step, &QLineEdit::returnPressed, this, [this] { addStep(true); });
  stepLine->addWidget(plus);
  stepLine->addWidget(_step, 1);
  column()->addWidget(_stepRow);

  _done = smallButton(QStringLiteral("inlineDone"), _snapshot.doneLabel, QStringLiteral("check_circle"));
  connect(_done, &QPushButton::clicked, this, [this] { leaveBy(_actions.done); });
  _tomorrow = smallButton(QStringLiteral("inlineTomorrow"), QStringLiteral("Tomorrow"), QStringLiteral("next_plan"));
  connect(_tomorrow, &QPushButton::clicked, this, [this] {
    _edits.setDay(1, now());
    save();
  });
  auto* remove = new QToolButton;
  remove->setObjectName(QStringLiteral("inlineDelete"));
  remove->setAutoRaise(true);
  remove->setIcon(materialIcon(QStringLiteral("delete"), qcolor(kInlineDeleteColor), 18));
  remove->setIconSize(QSize(18, 18));
  remove->setToolTip(QStringLiteral("Delete"));
  remove->setAccessibleName(QStringLiteral("Delete"));
  connect(remove, &QToolButton::clicked, this, [this] { leaveBy(_actions.remove); });
  column()->addWidget(actionRow({_done, _tomorrow, remove}));

  focusFirst(_title);
  redraw();
}

ReminderPtr InlineReminderEditor::stored() const { return reads::reminderById(*_ctx.state, _id); }

void InlineReminderEditor::setReminder(const ReminderPtr& reminder) {
  if (!reminder || reminder->id != _id || reminder == _reminder) return;
  _reminder = reminder;
  redraw();
}

void InlineReminderEditor::redraw() {
  _snapshot = inlineReminderSnapshot(*_reminder, _edits, now(), _ctx.state->settings());
  _title->setPlaceholderText(_snapshot.titleHint);
  _chips->setChips(_snapshot.chips);
  _stepRow->setVisible(_snapshot.steps);
  _step->setPlaceholderText(_snapshot.stepHint);
  _step->setAccessibleName(_snapshot.stepHint);
  _done->setText(_snapshot.doneLabel);
  _tomorrow->setVisible(_snapshot.tomorrowButton);
}

void InlineReminderEditor::chipTapped(const QString& key) {
  if (closed()) return;
  const Time at = now();
  if (key == QLatin1String("chipNoDate"))
    _edits.setDay(std::nullopt, at);
  else if (key == QLatin1String("chipToday"))
    _edits.setDay(0, at);
  else if (key == QLatin1String("chipTomorrow"))
    _edits.setDay(1, at);
  else if (key == QLatin1String("chipAllDay"))
    _edits.setAllDay();
  else if (key == QLatin1String("chipImportant"))
    _edits.toggleImportant();
  else if (key == QLatin1String("chipDate"))
    spawn(pickDay(_edits.pickerDate(at),
                  [this](const QDate& day) {
                    _edits.setDate(day);
                    redraw();
                  }),
          QStringLiteral("inline reminder date"));
  else if (key == QLatin1String("inlineTime"))
    spawn(pickClock(_edits.pickerTime(),
                    [this](const QTime& time) {
                      _edits.setTime(time, now());
                      redraw();
                    }),
          QStringLiteral("inline reminder time"));
  redraw();
}

void InlineReminderEditor::addStep(bool refocus) {
  const ReminderPtr current = stored();
  // Gone or in the bin: the step has nowhere to go.
  if (!current || current->deleted) return;
  std::optional<Reminder> next = withStep(*current, _step->text());
  if (!next) return;
  _step->clear();
  auto changed = std::make_shared<Reminder>(std::move(*next));
  _ctx.state->upsertReminder(changed, false);
  if (!refocus) return;
  setReminder(changed);
  _step->setFocus(Qt::OtherFocusReason);
}

void InlineReminderEditor::save() {
  if (!closeOnce()) return;
  addStep(false);
  // Over what is stored now: sync may have replaced the record since the
  // editor opened; a reminder deleted meanwhile is not brought back.
  if (const ReminderPtr current = stored(); current && !current->deleted) {
    if (std::optional<Reminder> saved = savedReminder(*current, _edits))
      _ctx.state->upsertReminder(std::make_shared<Reminder>(std::move(*saved)));
  }
  if (_actions.close) _actions.close();
}

}  // namespace mp
