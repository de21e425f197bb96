/*
 * Shows and edits one medication plan in a full-window form. build() creates the controls once,
 * and refresh() fills them from a new medEditorSnapshot(). A press on a chip, stepper or alert
 * segment changes `_editing.plan` through the snapshot header's functions and then calls
 * changed(), so the plan is the one source for what those controls show. The text fields go the
 * other way: they are filled once and read back in save(). Pickers and the delete dialog are
 * coroutines that may resume after the editor is closed or gone, so they check for both before
 * they touch it.
 */
#include "ui/pages/medications/med_editor_view.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/segmented_choice.h"
#include "ui/pages/medications/number_row.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

// A field with its label above it.
QLineEdit* labelledField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& hint,
                         const QString& name, const QString& text) {
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(name + QStringLiteral(".label"));
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setAccessibleName(label);
  // The buddy links the caption to the field for mnemonics and assistive tools, so the field has
  // to exist first.
  caption->setBuddy(field);
  column->addWidget(caption);
  column->addWidget(field);
  return field;
}

// Chips keep their checked look as the snapshot says, also after a press on a selected one.
void showChoices(ChoiceChips* chips, const QList<EditorChoice>& choices) {
  // The chips must be in place before the loop looks them up by key. The loop then sets the
  // checked state again, because a click on a checkable button flips it by itself even when the
  // plan stays the same.
  chips->setChoices(choices);
  for (const EditorChoice& c : choices)
    if (QPushButton* b = chips->chip(c.key); b && b->isCheckable()) b->setChecked(c.selected);
}

// Reads the number behind a chip key's prefix: "time-480" with "time-" gives 480. Text that is not
// a number gives 0, which for a time means midnight, so pass only keys that carry this prefix.
int numberAfter(const QString& key, const QString& prefix) { return key.mid(prefix.size()).toInt(); }

// Qt takes a single "&" in a button text as the mark of a shortcut letter and hides it, so each
// one is doubled to show as typed.
QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// The editor works on its own MedEditing, made here from the state. The chips and rows have no
// content after construction, so the first refresh comes right after the editor is placed in the
// form. Only a new medication puts the cursor in the name field; an existing one opens without
// this focus.
MedEditor* MedEditor::open(const ViewContext& context, QWidget* over, const std::optional<QString>& group) {
  auto* form = new FullWindowForm(over, *context.theme, QString());
  auto* editor = new MedEditor(context, medEditing(*context.state, group), form);
  form->setBody(editor);
  editor->refreshIfDirty();
  if (!editor->_editing.group) editor->_name->setFocus();
  return editor;
}

// `_editing` and `_form` must be set before build() runs, since it fills the fields from the plan
// and may add a header button to the form.
MedEditor::MedEditor(const ViewContext& context, MedEditing editing, FullWindowForm* form)
    : _context(context), _editing(std::move(editing)), _form(form) {
  setObjectName(QStringLiteral("medEditor"));
  build();
  _form->saveButton()->setObjectName(QStringLiteral("saveMed"));
  connect(_form, &FullWindowForm::saveRequested, this, &MedEditor::save);
}

// Closing the form and destroying the editor are separate moments; this covers the time between
// them, when the widgets still exist but must no longer act.
bool MedEditor::closed() const { return _form->isClosed(); }

void MedEditor::changed() {
  if (!closed()) markDirty();
}

// Computed anew on each call and not kept, so it reflects the plan at that moment. Having no group
// is what makes a medication new.
MedEditorSnapshot MedEditor::snapshot() const {
  return medEditorSnapshot(_editing.plan, !_editing.group, _context.state->settings());
}

void MedEditor::build() {
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(8);
  // Taken once for all four fields; the supply field further down uses the same copy.
  const MedTexts texts = medTexts(_editing.plan);
  _name = labelledField(column, this, QStringLiteral("Medication"), QStringLiteral("e.g. Metformin"),
                        QStringLiteral("medName"), texts.name);
  _name->setFont(themeFont(t, 16, 600));
  _dose = labelledField(column, this, QStringLiteral("Dose"), QStringLiteral("500 mg, 1 tablet, 2 puffs…"),
                        QStringLiteral("medDose"), texts.dose);
  _how = labelledField(column, this, QStringLiteral("How to take it (optional)"),
                       QStringLiteral("with food, before bed, shake well…"), QStringLiteral("medHow"), texts.how);
  // Enter in one of these fields takes the same path as the form's save button, including the
  // checks in save().
  for (QLineEdit* field : {_name, _dose, _how}) connect(field, &QLineEdit::returnPressed, this, &MedEditor::save);

  column->addWidget(new SectionHeader(t, QStringLiteral("Form"), this));
  // Form keys go to chooseForm() as they are, while the other chip rows built here carry a prefix
  // that is cut off first.
  _forms = chips(column, QStringLiteral("medForms"), true, [](MedPlan& plan, const QString& form) { chooseForm(plan, form); });

  column->addWidget(new SectionHeader(t, QStringLiteral("How often"), this));
  _scheds = chips(column, QStringLiteral("medScheds"), true, [](MedPlan& plan, const QString& key) {
    // Cuts the six characters of the prefix, so "sched-weekly" reaches chooseSched() as "weekly".
    chooseSched(plan, key.mid(int(qstrlen("sched-"))));
  });
  // Shared by all four number rows. The key sent with the value tells setMedNumber() which part of
  // the plan to change, so one row can serve several schedules, as `_schedNumber` does.
  auto onNumber = [this](const QString& key, int value) {
    setMedNumber(_editing.plan, key, value);
    changed();
  };
  _schedNumber = new NumberRow(t, this);
  connect(_schedNumber, &NumberRow::changed, this, onNumber);
  column->addWidget(_schedNumber);
  _weekdays = chips(column, QStringLiteral("medDays"), true, [](MedPlan& plan, const QString& key) {
    toggleMedDay(plan, numberAfter(key, QStringLiteral("medday-")));
  });

  // Times and course sit in one box so that refresh() can hide them together for a plan that is
  // not scheduled.
  _timesBox = new QWidget(this);
  auto* times = columnOf(_timesBox, 8);
  _timesHeading = new SectionHeader(t, QStringLiteral("Times"), _timesBox);
  times->addWidget(_timesHeading);
  _times = new ChoiceChips(t, false, _timesBox);
  _times->setObjectName(QStringLiteral("medTimes"));
  connect(_times, &ChoiceChips::chosen, this, [this](const QString& key) {
    // Must come before the number is read: "addTime" cut by the length of "time-" leaves "me",
    // which reads as 0 and would ask to remove a dose at midnight.
    if (key == QLatin1String("addTime")) return spawn(addTime(), QStringLiteral("Dose time picker"));
    removeMedTime(_editing.plan, numberAfter(key, QStringLiteral("time-")));
    changed();
  });
  times->addWidget(_times);
  _presets = chips(times, QStringLiteral("medPresets"), false, [](MedPlan& plan, const QString& key) {
    addMedPreset(plan, numberAfter(key, QStringLiteral("preset-")));
  });
  times->addWidget(new SectionHeader(t, QStringLiteral("Course"), _timesBox));
  auto* startRow = new QHBoxLayout;
  startRow->setSpacing(10);
  startRow->addWidget(new QLabel(QStringLiteral("Starts"), _timesBox));
  _start = dateButton(QStringLiteral("medStart"), false);
  startRow->addWidget(_start);
  startRow->addStretch(1);
  // Adding the row to this layout also moves its widgets under the box, although dateButton() made
  // the button with the editor as parent. They therefore hide and show with the box.
  times->addLayout(startRow);
  _ends = chips(times, QStringLiteral("medEnds"), true, [](MedPlan& plan, const QString& key) {
    chooseEnd(plan, key.mid(int(qstrlen("end-"))));
  });
  _endDate = dateButton(QStringLiteral("medEndDate"), true);
  auto* endRow = new QHBoxLayout;
  endRow->addWidget(_endDate);
  endRow->addStretch(1);
  times->addLayout(endRow);
  _endDays = new NumberRow(t, _timesBox);
  connect(_endDays, &NumberRow::changed, this, onNumber);
  times->addWidget(_endDays);
  column->addWidget(_timesBox);

  column->addWidget(new SectionHeader(t, QStringLiteral("Supply (optional)"), this));
  _left = labelledField(column, this, QStringLiteral("How many you have"),
                        QStringLiteral("e.g. 30 (counts down as you take them)"), QStringLiteral("medLeft"), texts.left);
  // Only a hint for on-screen keyboards. Other text can still be typed or pasted, so
  // applyMedTexts() decides at save whether it is a whole number.
  _left->setInputMethodHints(Qt::ImhDigitsOnly);
  // textEdited fires for the user's changes, not for setText(). Typing the same number again
  // counts as an edit too, and save() then keeps the typed value.
  connect(_left, &QLineEdit::textEdited, this, [this] { _leftEdited = true; });
  _perDose = new NumberRow(t, this);
  connect(_perDose, &NumberRow::changed, this, onNumber);
  column->addWidget(_perDose);
  _refillAt = new NumberRow(t, this);
  connect(_refillAt, &NumberRow::changed, this, onNumber);
  column->addWidget(_refillAt);

  _alertBox = new QWidget(this);
  auto* alert = columnOf(_alertBox, 8);
  alert->addWidget(new SectionHeader(t, QStringLiteral("Alert"), _alertBox));
  _alerts = new SegmentedChoice(t, _alertBox);
  _alerts->setObjectName(QStringLiteral("medAlert"));
  connect(_alerts, &SegmentedChoice::chosen, this, [this](const QString& profile) {
    chooseMedProfile(_editing.plan, profile);
    changed();
  });
  alert->addWidget(_alerts);
  _alertLine = makeMutedLabel(t, 12.5, _alertBox);
  _alertLine->setObjectName(QStringLiteral("medAlertLine"));
  alert->addWidget(_alertLine);
  column->addWidget(_alertBox);

  _description = makeMutedLabel(t, 13, this);
  _description->setObjectName(QStringLiteral("medDescription"));
  _description->setContentsMargins(0, 14, 0, 0);
  column->addWidget(_description);
  column->addStretch(1);

  // Only a stored medication has something to delete, so a new one gets no button.
  if (_editing.group) {
    auto* remove = _form->addHeaderButton(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("medDelete"));
    connect(remove, &QPushButton::clicked, this, [this] { spawn(askDelete(), QStringLiteral("Delete medication")); });
  }
}

ChoiceChips* MedEditor::chips(QVBoxLayout* into, const QString& name, bool checks,
                              std::function<void(MedPlan&, const QString&)> apply) {
  // The chips take the layout's widget as parent, so `into` must already be installed on one.
  auto* made = new ChoiceChips(*_context.theme, checks, into->parentWidget());
  made->setObjectName(name);
  // `apply` is handed the plan at the time of the press, and changed() follows each press, so
  // callers need not ask for a redraw themselves.
  connect(made, &ChoiceChips::chosen, this, [this, apply = std::move(apply)](const QString& key) {
    apply(_editing.plan, key);
    changed();
  });
  into->addWidget(made);
  return made;
}

QPushButton* MedEditor::dateButton(const QString& name, bool lastDay) {
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  button->setProperty("kind", QStringLiteral("outlined"));
  button->setIcon(materialIcon(QStringLiteral("event"), qcolor(_context.theme->colors.primary), 18));
  connect(button, &QPushButton::clicked, this, [this, lastDay] { spawn(pickDate(lastDay), QStringLiteral("Course day picker")); });
  return button;
}

void MedEditor::refresh() {
  if (closed()) return;
  const MedEditorSnapshot s = snapshot();
  _form->setTitle(s.heading);
  showChoices(_forms, s.forms);
  showChoices(_scheds, s.scheds);
  // The optional is read only when it holds a value; otherwise the row is hidden and keeps its old
  // content unseen.
  _schedNumber->setVisible(s.schedNumber.has_value());
  if (s.schedNumber) _schedNumber->setRow(*s.schedNumber);
  showChoices(_weekdays, s.weekdays);
  _weekdays->setVisible(!s.weekdays.isEmpty());

  _timesBox->setVisible(s.scheduled);
  // For an unscheduled plan the hidden controls are left as they were. They are filled again in
  // the same refresh that shows the box.
  if (s.scheduled) {
    _timesHeading->setText(s.timesHeading.toUpper());
    QList<EditorChoice> times = s.times;
    // Appended to a copy, after the chosen times, so the add chip stays last. It is there even
    // when no time is chosen.
    times.append({.key = QStringLiteral("addTime"), .label = s.addTimeLabel, .icon = QStringLiteral("add")});
    _times->setChoices(times);
    _presets->setChoices(s.presets);
    _presets->setVisible(!s.presets.isEmpty());
    _start->setText(buttonText(s.startText));
    showChoices(_ends, s.ends);
    _endDate->setVisible(!s.endDateText.isEmpty());
    _endDate->setText(buttonText(s.endDateText));
    _endDays->setVisible(s.endDays.has_value());
    if (s.endDays) _endDays->setRow(*s.endDays);
  }
  _perDose->setRow(s.perDose);
  _refillAt->setRow(s.refillAt);

  _alertBox->setVisible(s.scheduled);
  QList<Segment> segments;
  for (const EditorChoice& c : s.alerts) segments.append({.value = c.key, .label = c.label, .selected = c.selected});
  _alerts->setSegments(segments);
  _alertLine->setText(s.alertLine);
  _description->setText(s.description);
  // Runs last, once this redraw has settled which controls exist and are visible.
  _form->chainFocus();
}

void MedEditor::save() {
  if (closed()) return;
  MedPlan& plan = _editing.plan;
  // The texts go into the plan before the check, so medSaveProblem() judges what was typed. If it
  // finds a problem, the form stays open and the next save reads the fields again. An untouched
  // supply field follows the state: opened at 30 with two single doses counted down since, it
  // saves 28, not 30.
  applyMedTexts(plan, {.name = _name->text(), .dose = _dose->text(), .how = _how->text(), .left = _left->text()});
  // The field was filled when the editor opened; doses taken since then count.
  if (!_leftEdited) plan.left = liveSupply(*_context.state, _editing.group, plan.left);
  if (const std::optional<QString> problem = medSaveProblem(plan)) {
    runGuarded(this, _context.presenter->snackbar(_form->parentWidget(), SnackRequest{.text = *problem}), [](bool) {},
               QStringLiteral("Medication not saved"));
    return;
  }
  // No group means a new medication is stored. The form closes only after this call, as closing
  // first would make it look like a discard.
  _context.state->saveMedication(plan, _editing.group);
  _form->close();
}

// Suspends while the picker is open. `self` turns null if the editor is destroyed meanwhile and
// has to be tested before closed(), which reads a member. Cancelling gives no time and leaves the
// plan alone.
QCoro::Task<> MedEditor::addTime() {
  QPointer<MedEditor> self(this);
  auto picking = _context.presenter->pickTime(this, QTime(8, 0), _context.state->settings().use24h);
  const std::optional<QTime> time = co_await std::move(picking);
  if (!self || closed() || !time) co_return;
  // Times are minutes since midnight: 8:30 becomes 510.
  pickMedTime(_editing.plan, time->hour() * 60 + time->minute());
  changed();
}

QCoro::Task<> MedEditor::pickDate(bool lastDay) {
  QPointer<MedEditor> self(this);
  // Read once, so the bounds and the suggested last day rest on the same moment even around
  // midnight.
  const Time at = now();
  const DateBounds bounds = medDateBounds(at);
  const QDate shown = lastDay ? endDateShown(_editing.plan, at) : _editing.plan.start.date();
  // A stored day outside the offered years opens the picker at the nearer end.
  const QDate initial = std::clamp(shown, *bounds.first, *bounds.last);
  // The clamped day is only where the picker opens. The plan keeps its stored day unless the user
  // picks one.
  auto picking = _context.presenter->pickDate(this, initial, bounds);
  const std::optional<QDate> day = co_await std::move(picking);
  if (!self || closed() || !day) co_return;
  if (lastDay) {
    pickEndDate(_editing.plan, *day);
  } else {
    pickStart(_editing.plan, *day);
  }
  changed();
}

QCoro::Task<> MedEditor::askDelete() {
  QPointer<MedEditor> self(this);
  // The title uses the name in the plan, so text typed since the last save attempt does not appear
  // in it.
  auto asking = _context.presenter->confirm(
      this, {.title = medDeleteTitle(_editing.plan),
             .message = QStringLiteral("Its reminders stop. Doses already taken stay in History."),
             .confirmLabel = QStringLiteral("Delete"),
             .destructive = true});
  const bool yes = co_await std::move(asking);
  // The group is tested before it is dereferenced below. Deleting ignores unsaved changes to the
  // plan, which go with the form.
  if (!yes || !self || closed() || !_editing.group) co_return;
  _context.state->deleteMedication(*_editing.group);
  _form->close();
}

}  // namespace mp
