/*
 * Builds the full-window reminder form and runs it as a one-way loop around the draft. A handler
 * changes the draft through a helper and calls changed(), which marks the view dirty; refresh()
 * then takes one snapshot of the draft and writes it into the widgets that build() made. Title and
 * notes stay outside that loop: their widgets hold the text until save() reads it. Pickers and
 * prompts are coroutines that may resume after the editor is gone, so they check it again after
 * each wait. Saving, deleting and marking go to the app state and then close the form.
 */
#include "ui/pages/reminders/reminder_editor_view.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/titled_dialog.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// Lays widgets side by side, giving the spare width to the one at index stretchAt. With the
// default of -1 no index matches, so a trailing stretch takes the spare width and the widgets stay
// at the left.
QWidget* rowOf(QWidget* parent, std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  int i = 0;
  for (QWidget* w : widgets) line->addWidget(w, i++ == stretchAt ? 1 : 0);
  if (stretchAt < 0) line->addStretch(1);
  return row;
}


// A button shows "&" as a shortcut mark unless doubled.
QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A drop-down that may be narrower than its longest item, so the form fits a narrow window.
QComboBox* narrowCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(6);
  return combo;
}

// Brings a drop-down in line with the snapshot at little cost: the items are rebuilt only when a
// key or label differs, and the index moves only when another item is marked selected. Key and
// label are compared by position, so a changed order also causes a rebuild.
void fillCombo(QComboBox* combo, const QList<EditorChoice>& items) {
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i)
    same = combo->itemData(i).toString() == items[i].key && combo->itemText(i) == items[i].label;
  if (!same) {
    // Clearing and refilling moves the current index, which would send change signals for
    // something the user did not do.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const EditorChoice& c : items) {
      if (c.color) {
        // Draws a 10 pixel disc inside a 12 pixel transparent pixmap, leaving one pixel on each
        // side for the smoothed edge.
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(*c.color));
        p.drawEllipse(1, 1, 10, 10);
        combo->addItem(QIcon(dot), c.label, c.key);
      } else {
        combo->addItem(c.label, c.key);
      }
    }
  }
  for (int i = 0; i < items.size(); ++i)
    if (items[i].selected && combo->currentIndex() != i) {
      const QSignalBlocker quiet(combo);
      combo->setCurrentIndex(i);
    }
}

// Undo of Delete restores the reminder with that id as it is then; one purged meanwhile stays gone.
QCoro::Task<> offerUndoDelete(Presenter* presenter, AppState* state, QPointer<QWidget> window, QString id) {
  // The window and id are taken by value, so they live in the coroutine's frame and do not depend
  // on the editor, which is closing by now. The presenter and state are plain pointers and must
  // outlive the wait.
  if (!window) co_return;
  auto offered = presenter->snackbar(window, {.text = QStringLiteral("Reminder deleted"),
                                              .action = QStringLiteral("Undo"), .waits = true});
  if (!co_await std::move(offered)) co_return;
  // Looked up after the wait, because the reminder may have changed or gone while the message was
  // showing. One that is no longer marked deleted is left alone.
  const ReminderPtr current = reads::reminderById(*state, id);
  if (current && current->deleted) state->restoreReminder(current);
}

}  // namespace

// The constructor makes the widgets but leaves most of them without content, so the first refresh
// is run here, once the editor is the form's body. The title takes the focus only for a new
// reminder.
ReminderEditor* ReminderEditor::open(const ViewContext& context, QWidget* over, ReminderPtr stored, bool isNew) {
  auto* form = new FullWindowForm(over, *context.theme, QString());
  auto* editor = new ReminderEditor(context, std::move(stored), isNew, form);
  form->setBody(editor);
  editor->refreshIfDirty();
  if (isNew) editor->_title->setFocus();
  return editor;
}

// The draft is copied from _stored and not from the parameter, which has been moved from by then.
// This relies on _stored being declared before _draft in the class, since members are initialised
// in declaration order. The stored reminder must not be null, even for a new one.
ReminderEditor::ReminderEditor(const ViewContext& context, ReminderPtr stored, bool isNew, FullWindowForm* form)
    : _context(context), _stored(std::move(stored)), _isNew(isNew), _draft(ReminderDraft::of(*_stored)), _form(form) {
  setObjectName(QStringLiteral("reminderEditor"));
  build();
  connect(_form, &FullWindowForm::saveRequested, this, &ReminderEditor::save);
}

bool ReminderEditor::closed() const { return _form->isClosed(); }

// Gathers what the snapshot needs besides the draft. The effective profile is the draft's own
// choice, or the default from the settings when the draft has none, so it follows edits that are
// not saved yet. The settings are passed as a pointer into the state, not as a copy.
ReminderEditorReads ReminderEditor::reads() const {
  AppState& state = *_context.state;
  const Settings& settings = state.settings();
  return {.settings = &settings,
          .lists = state.lists(),
          .profiles = state.profiles(),
          .defaultProfile = state.profile(settings.defaultProfileId),
          .effectiveProfile = state.profile(_draft.copy.profileId.value_or(settings.defaultProfileId)),
          .isNew = _isNew,
          .storedDone = _stored->done};
}

ReminderEditorSnapshot ReminderEditor::snapshot() const { return reminderEditorSnapshot(_draft, reads()); }

// Handlers call this after they have changed the draft, since the next refresh reads the draft. A
// closed form is not marked, as there is nothing left to redraw.
void ReminderEditor::changed() {
  if (!closed()) markDirty();
}

// Runs once, from the constructor. It creates the fixed widgets and connects them; values that
// depend on the draft, apart from the title and notes text, are left to refresh(). The order of
// the addWidget calls is the order on screen.
void ReminderEditor::build() {
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(12);

  _title = new QLineEdit(_draft.copy.title, this);
  _title->setObjectName(QStringLiteral("title"));
  _title->setPlaceholderText(QStringLiteral("What do you need to do?"));
  _title->setAccessibleName(QStringLiteral("Title"));
  _title->setFont(themeFont(t, 17, 600));
  connect(_title, &QLineEdit::returnPressed, this, &ReminderEditor::save);
  column->addWidget(_title);

  _kinds = new ChoiceChips(t, true, this);
  _kinds->setObjectName(QStringLiteral("kinds"));
  connect(_kinds, &ChoiceChips::chosen, this, [this](const QString& key) {
    // The chip's key is the kind's enum name. A key that names no kind is read as a task.
    switchKind(_draft.copy, enumFromName<ItemKind>(key.toStdString()).value_or(ItemKind::task), now());
    changed();
  });
  column->addWidget(_kinds);

  _kindBox = new QWidget(this);
  _kindBox->setObjectName(QStringLiteral("kindFields"));
  _kindChildren = std::make_unique<KeyedChildren>(columnOf(_kindBox));
  column->addWidget(_kindBox);

  _notes = new QPlainTextEdit(_draft.copy.notes, this);
  _notes->setObjectName(QStringLiteral("notes"));
  _notes->setPlaceholderText(QStringLiteral("Notes"));
  _notes->setAccessibleName(QStringLiteral("Notes"));
  // Tab moves on to the next field instead of putting a tab character into the notes.
  _notes->setTabChangesFocus(true);
  const int line = _notes->fontMetrics().lineSpacing();
  // Room for two to six lines plus 18 pixels. With a line spacing of 20 the box is between 58 and
  // 138 pixels high.
  _notes->setMinimumHeight(2 * line + 18);
  _notes->setMaximumHeight(6 * line + 18);
  column->addWidget(_notes);

  column->addWidget(new SectionHeader(t, QStringLiteral("When"), this));
  _due = new QPushButton(this);
  _due->setObjectName(QStringLiteral("due"));
  _due->setProperty("kind", QStringLiteral("outlined"));
  _due->setIcon(materialIcon(QStringLiteral("event"), qcolor(t.colors.primary), 18));
  connect(_due, &QPushButton::clicked, this, [this] { spawn(pickDue(), QStringLiteral("Reminder due picker")); });
  column->addWidget(rowOf(this, {_due}));
  _quickDues = new ChoiceChips(t, false, this);
  _quickDues->setObjectName(QStringLiteral("quickDues"));
  connect(_quickDues, &ChoiceChips::chosen, this, [this](const QString& key) {
    quickDue(_draft.copy, key, now());
    changed();
  });
  column->addWidget(_quickDues);
  _allDay = new SwitchTile(t, this);
  _allDay->setObjectName(QStringLiteral("allDay"));
  connect(_allDay, &SwitchTile::toggled, this, [this](bool on) {
    _draft.copy.allDay = on;
    changed();
  });
  column->addWidget(_allDay);

  _repeatBox = new QWidget(this);
  auto* repeat = columnOf(_repeatBox);
  repeat->addWidget(new SectionHeader(t, QStringLiteral("Repeat"), _repeatBox));
  _freq = narrowCombo(_repeatBox);
  _freq->setObjectName(QStringLiteral("repeat.freq"));
  _freq->setAccessibleName(QStringLiteral("Repeat"));
  _every = new QLabel(QStringLiteral("every"), _repeatBox);
  _interval = new QComboBox(_repeatBox);
  _interval->setObjectName(QStringLiteral("repeat.interval"));
  _interval->setAccessibleName(QStringLiteral("Every"));
  // Item n sits at index n - 1, and refresh() counts on that when it selects the interval.
  for (int n = 1; n <= 30; ++n) _interval->addItem(QString::number(n), n);
  repeat->addWidget(rowOf(_repeatBox, {_freq, _every, _interval}, 0));
  // The drop-downs listen to activated, which Qt sends for a user's choice and not for
  // setCurrentIndex, so a refresh cannot write back into the draft.
  connect(_freq, &QComboBox::activated, this, [this](int index) {
    const auto freq = enumFromName<RepeatFreq>(_freq->itemData(index).toString().toStdString());
    // The repeat rule is given a start time even when the draft has no due time; the present
    // moment stands in for it.
    chooseFreq(_draft.copy.repeat, freq.value_or(RepeatFreq::none), _draft.copy.due.value_or(now()));
    changed();
  });
  connect(_interval, &QComboBox::activated, this, [this](int index) {
    chooseInterval(_draft.copy.repeat, _interval->itemData(index).toInt());
    changed();
  });
  _weekdays = new ChoiceChips(t, true, _repeatBox);
  _weekdays->setObjectName(QStringLiteral("repeat.days"));
  connect(_weekdays, &ChoiceChips::chosen, this, [this](const QString& key) {
    toggleWeekday(_draft.copy.repeat, key.toInt());
    changed();
  });
  repeat->addWidget(_weekdays);
  _ends = new ChoiceChips(t, true, _repeatBox);
  _ends->setObjectName(QStringLiteral("repeat.ends"));
  auto* endsLabel = new QLabel(QStringLiteral("Ends"), _repeatBox);
  _endsRow = rowOf(_repeatBox, {endsLabel, _ends}, 1);
  repeat->addWidget(_endsRow);
  // Only "never" changes the draft at once. The other two need a date or a number first, so their
  // coroutines change the draft and call changed() when an answer comes; a cancelled question
  // leaves the repeat as it was.
  connect(_ends, &ChoiceChips::chosen, this, [this](const QString& key) {
    if (key == QLatin1String("never")) {
      endNever(_draft.copy.repeat);
      changed();
    } else if (key == QLatin1String("until")) {
      spawn(pickUntil(), QStringLiteral("Repeat end picker"));
    } else {
      spawn(askCount(), QStringLiteral("Repeat count"));
    }
  });
  column->addWidget(_repeatBox);

  _alertBox = new QWidget(this);
  auto* alerts = columnOf(_alertBox);
  alerts->addWidget(new SectionHeader(t, QStringLiteral("Alert me"), _alertBox));
  _custom = new SwitchTile(t, _alertBox);
  _custom->setObjectName(QStringLiteral("alerts.custom"));
  connect(_custom, &SwitchTile::toggled, this, [this](bool on) {
    setCustomAlerts(_draft, on, _context.state->settings());
    changed();
  });
  alerts->addWidget(_custom);
  _offsets = new ChoiceChips(t, true, _alertBox);
  _offsets->setObjectName(QStringLiteral("alerts.offsets"));
  connect(_offsets, &ChoiceChips::chosen, this, [this](const QString& key) {
    // This must come before the number is read: toInt() gives 0 for the word "custom", which would
    // toggle the offset of zero minutes.
    if (key == QLatin1String("custom")) return spawn(askMinutes(), QStringLiteral("Alert time"));
    toggleOffset(_draft.copy, key.toInt());
    changed();
  });
  alerts->addWidget(_offsets);
  _style = narrowCombo(_alertBox);
  _style->setObjectName(QStringLiteral("alerts.style"));
  _style->setAccessibleName(QStringLiteral("Alert style"));
  connect(_style, &QComboBox::activated, this, [this](int index) {
    _draft.copy.profileId = chosenProfile(_style->itemData(index).toString());
    changed();
  });
  auto* test = new QPushButton(QStringLiteral("Test this alert"), _alertBox);
  test->setObjectName(QStringLiteral("alerts.test"));
  test->setProperty("kind", QStringLiteral("text"));
  test->setIcon(materialIcon(QStringLiteral("play_arrow"), qcolor(t.colors.primary), 18));
  // The profile is worked out at the moment of the click, so the test uses the style now chosen in
  // the form, without saving it.
  connect(test, &QPushButton::clicked, this, [this] { _context.state->testAlert(reads().effectiveProfile); });
  auto* styleLabel = makeMutedLabel(t, 12.5, _alertBox);
  styleLabel->setText(QStringLiteral("Alert style"));
  alerts->addWidget(styleLabel);
  alerts->addWidget(rowOf(_alertBox, {_style, test}, 0));
  _profileLine = makeMutedLabel(t, 12.5, _alertBox);
  _profileLine->setObjectName(QStringLiteral("alerts.profileLine"));
  _profileLine->setWordWrap(true);
  alerts->addWidget(_profileLine);
  column->addWidget(_alertBox);

  column->addWidget(new SectionHeader(t, QStringLiteral("Details"), this));
  auto* priority = makeMutedLabel(t, 12.5, this);
  priority->setText(QStringLiteral("Priority"));
  column->addWidget(priority);
  _priorities = new ChoiceChips(t, true, this);
  _priorities->setObjectName(QStringLiteral("priorities"));
  connect(_priorities, &ChoiceChips::chosen, this, [this](const QString& key) {
    // A key that names no priority sets none.
    _draft.copy.priority = enumFromName<Priority>(key.toStdString()).value_or(Priority::none);
    changed();
  });
  column->addWidget(_priorities);
  _list = narrowCombo(this);
  _list->setObjectName(QStringLiteral("list"));
  _list->setAccessibleName(QStringLiteral("List"));
  connect(_list, &QComboBox::activated, this, [this](int index) {
    chooseList(_draft.copy, _list->itemData(index).toString());
    changed();
  });
  _pin = new ToggleSwitch(t, this);
  _pin->setObjectName(QStringLiteral("pin"));
  _pin->setAccessibleName(QStringLiteral("Pin"));
  connect(_pin, &ToggleSwitch::clicked, this, [this](bool on) {
    _draft.copy.pinned = on;
    changed();
  });
  auto* listLabel = new QLabel(QStringLiteral("List"), this);
  column->addWidget(rowOf(this, {listLabel, _list, new QLabel(QStringLiteral("Pin"), this), _pin}, 1));
  auto* swatches = new QWidget(this);
  auto* swatchRow = new QHBoxLayout(swatches);
  swatchRow->setContentsMargins(0, 4, 0, 0);
  swatchRow->setSpacing(6);
  // The nine swatches are made once and get their choices from refresh(), so this number is the
  // most colours the row can show.
  for (int i = 0; i < 9; ++i) {
    auto* swatch = new ColorSwatch(t, swatches);
    connect(swatch, &ColorSwatch::tapped, this, [this](const QString& key) {
      bool ok = false;
      // The key is the colour in hexadecimal: "ff3dd68c" becomes 0xFF3DD68C. A key that is not
      // such a number clears the draft's colour.
      const Argb color = key.toUInt(&ok, 16);
      _draft.copy.color = ok ? std::optional<Argb>(color) : std::nullopt;
      changed();
    });
    swatchRow->addWidget(swatch);
    _swatches << swatch;
  }
  swatchRow->addStretch(1);
  column->addWidget(swatches);

  _subtasksBox = new QWidget(this);
  _subtaskChildren = std::make_unique<KeyedChildren>(columnOf(_subtasksBox));
  column->addWidget(_subtasksBox);
  column->addStretch(1);

  // A new reminder has nothing stored to delete or mark, so _mark stays null for it and refresh()
  // has to test the pointer.
  if (!_isNew) {
    auto* remove = _form->addHeaderButton(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("form.delete"));
    connect(remove, &QPushButton::clicked, this, &ReminderEditor::deleteStored);
    // The icon is settled here from the stored state. The label is left blank because refresh()
    // takes it from the snapshot.
    _mark = _form->addFooterButton(_stored->done ? QStringLiteral("undo") : QStringLiteral("check"), QString(),
                                   QStringLiteral("form.mark"));
    connect(_mark, &QPushButton::clicked, this, &ReminderEditor::markStored);
  }
}

// Serves both the kind fields and the subtasks box, which pass their own child sets and keys. The
// callback does the one-time setup; the steps themselves are set on each call, so the list follows
// the draft. It must run between begin() and end() of the given set.
StepsEditor* ReminderEditor::keepSteps(KeyedChildren& children, const QString& key) {
  const StepsSnapshot steps = stepsSnapshot(_draft.copy);
  auto* editor = children.keep<StepsEditor>(key, [&] {
    auto* made = new StepsEditor(*_context.theme, steps.header, this);
    // Text typed but not yet added is kept in the editor, not just in the field, so a steps editor
    // made later, for example under another kind, starts with it.
    made->entry()->setText(_stepEntry);
    connect(made->entry(), &QLineEdit::textEdited, this, [this](const QString& text) { _stepEntry = text; });
    connect(made->entry(), &QLineEdit::returnPressed, this, [this, entry = made->entry()] {
      // When the step is not accepted, the typed text stays in the field.
      if (!addStep(_draft.copy, entry->text())) return;
      entry->clear();
      // Needed besides entry->clear(): textEdited is sent for typing only, so clearing the field
      // from code does not reach _stepEntry.
      _stepEntry.clear();
      changed();
    });
    connect(made->list(), &StepsList::ticked, this, [this](const QString& id, bool done) {
      tickStep(_draft.copy, id, done);
      changed();
    });
    connect(made->list(), &StepsList::removed, this, [this](const QString& id) {
      removeStep(_draft.copy, id);
      changed();
    });
    connect(made->list(), &StepsList::moved, this, [this](int from, int to) {
      moveStep(_draft.copy, from, to);
      changed();
    });
    return made;
  });
  editor->list()->setSteps(steps.steps);
  return editor;
}

// Turns the snapshot's rows into widgets, each kept under a key so that it can be found again on
// the next pass. The callbacks hold setup that belongs to a new widget; whatever may differ
// between passes, such as label text and chip choices, has to be set after keep().
void ReminderEditor::drawKindFields(const ReminderEditorSnapshot& s) {
  const Theme& t = *_context.theme;
  const QString kind = QString::fromLatin1(enumName(_draft.copy.kind).data());
  KeyedChildren& children = *_kindChildren;
  children.begin();
  // Numbers the plain lines so that several of them get distinct keys, such as line.followup.0 and
  // line.followup.1.
  int lines = 0;
  for (const KindFieldRow& row : s.kindFields) {
    switch (row.type) {
      case KindFieldRow::Type::line:
      case KindFieldRow::Type::source: {
        const QString key = (row.type == KindFieldRow::Type::line ? QStringLiteral("line.%1.%2").arg(kind).arg(lines++)
                                                                  : QStringLiteral("source"));
        auto* label = children.keep<QLabel>(key, [&] {
          QLabel* made = makeMutedLabel(t, 12.5, this);
          made->setWordWrap(true);
          return made;
        });
        setPlainText(label, row.text);  // written from mail: never rich text
        break;
      }
      case KindFieldRow::Type::meta: {
        const MetaField f = row.field;
        // The field's text is set in the callback alone, not on each pass, so a refresh does not
        // overwrite what is being typed or move the cursor.
        children.keep<QLineEdit>(f.id, [&] {
          QLineEdit* made = editWithIcon(t, f.icon, f.label, this);
          made->setText(f.value);
          if (f.numeric) made->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
          // Stores the trimmed text while the field goes on showing what was typed. No redraw is
          // asked for here, so typing does not rebuild the form. The key is captured by value
          // because the row's field is a local copy.
          connect(made, &QLineEdit::textEdited, this,
                  [this, key = f.key](const QString& text) { _draft.copy.meta.insert(key, text.trimmed()); });
          return made;
        });
        break;
      }
      case KindFieldRow::Type::purchase: {
        auto* box = children.keep<QWidget>(QStringLiteral("purchase"), [&] {
          auto* made = new QWidget(this);
          auto* button = new QPushButton(made);
          button->setObjectName(QStringLiteral("purchase.date"));
          button->setProperty("kind", QStringLiteral("outlined"));
          button->setIcon(materialIcon(QStringLiteral("shopping_bag"), qcolor(t.colors.primary), 18));
          connect(button, &QPushButton::clicked, this, [this] { spawn(pickPurchase(), QStringLiteral("Purchase date")); });
          auto* chips = new ChoiceChips(t, false, made);
          chips->setObjectName(QStringLiteral("purchase.years"));
          connect(chips, &ChoiceChips::chosen, this, [this](const QString& years) {
            setWarrantyLength(_draft.copy, years.toInt(), now());
            changed();
          });
          auto* rows = columnOf(made, 8);
          rows->addWidget(rowOf(made, {button}));
          rows->addWidget(rowOf(made, {new QLabel(QStringLiteral("Warranty length:"), made), chips}, 1));
          return made;
        });
        // Both widgets are found by the object names given in the callback above. Changing a name
        // in one place only would make findChild return null here.
        box->findChild<QPushButton*>(QStringLiteral("purchase.date"))->setText(buttonText(row.text));
        box->findChild<ChoiceChips*>(QStringLiteral("purchase.years"))->setChoices(row.chips);
        break;
      }
      case KindFieldRow::Type::channels: {
        auto* chips = children.keep<ChoiceChips>(QStringLiteral("channels"), [&] {
          auto* made = new ChoiceChips(t, true, this);
          connect(made, &ChoiceChips::chosen, this, [this](const QString& channel) {
            _draft.copy.meta.insert(QStringLiteral("channel"), channel);
            changed();
          });
          return made;
        });
        chips->setChoices(row.chips);
        break;
      }
      // The kind is part of the key because the header is passed in only when the editor is made;
      // another kind therefore asks for an editor of its own.
      case KindFieldRow::Type::steps: keepSteps(children, QStringLiteral("steps.") + kind); break;
    }
  }
  children.end();
  _kindBox->setVisible(!s.kindFields.isEmpty());
}

// Draws the whole form from a single snapshot, so that its parts agree with each other. Title and
// notes are left out on purpose of their role: their widgets are the source of that text until
// saving. Sections about repeat and alerts are shown only when there is a due time.
void ReminderEditor::refresh() {
  if (closed()) return;
  const ReminderEditorSnapshot s = snapshot();
  _form->setTitle(s.heading);
  _kinds->setChoices(s.kinds);
  drawKindFields(s);
  _due->setText(buttonText(s.dueButton));
  _quickDues->setChoices(s.quickDues);
  _allDay->setVisible(s.hasDue);
  _allDay->setValues(QStringLiteral("All day"), QString(), s.allDay);

  _repeatBox->setVisible(s.hasDue);
  fillCombo(_freq, s.repeat.freqs);
  _every->setVisible(s.repeat.showsInterval);
  _interval->setVisible(s.repeat.showsInterval);
  {
    const QSignalBlocker quiet(_interval);
    // Turns the interval into an index: every 3 is item 2.
    _interval->setCurrentIndex(s.repeat.shownInterval - 1);
  }
  _weekdays->setChoices(s.repeat.weekdays);
  _weekdays->setVisible(!s.repeat.weekdays.isEmpty());
  _ends->setChoices(s.repeat.ends);
  _endsRow->setVisible(!s.repeat.ends.isEmpty());

  _alertBox->setVisible(s.hasDue);
  _custom->setValues(QStringLiteral("Custom alert times"), s.alertLine, s.customAlerts);
  QList<EditorChoice> offsets = s.offsets;
  // The extra chip opens the question for another alert time. It is added to a copy of the
  // snapshot's offsets, and only while custom times are on.
  if (s.customAlerts) offsets << EditorChoice{.key = QStringLiteral("custom"), .label = QStringLiteral("Custom…"), .icon = QStringLiteral("add")};
  _offsets->setChoices(offsets);
  _offsets->setVisible(s.customAlerts);
  // This chip is an action and not a choice, so it must not stay checked. It has to be looked up
  // after setChoices, and the lookup finds nothing when custom times are off.
  if (auto* custom = _offsets->chip(QStringLiteral("custom"))) custom->setCheckable(false);
  fillCombo(_style, s.alertStyles);
  _profileLine->setText(s.profileLine);

  _priorities->setChoices(s.priorities);
  fillCombo(_list, s.lists);
  _pin->setChecked(s.pinned);
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (int i = 0; i < _swatches.size() && i < s.swatches.size(); ++i) _swatches[i]->setChoice(s.swatches[i]);

  // The begin and end pair runs even without subtasks, so that a pass which keeps nothing is also
  // carried through.
  _subtaskChildren->begin();
  if (s.subtasks) keepSteps(*_subtaskChildren, QStringLiteral("subtasks"));
  _subtaskChildren->end();
  _subtasksBox->setVisible(s.subtasks.has_value());
  if (_mark) _mark->setText(s.markLabel);
  // Comes last because the passes above may have created fields that belong in the tab order.
  _form->chainFocus();
}

// Joins the draft with the title and notes read straight from their widgets. The same call stores
// new and existing reminders. The check for a closed form stops a second trigger, such as Return
// followed by a click, from saving twice.
void ReminderEditor::save() {
  if (closed()) return;
  _context.state->upsertReminder(savedReminder(_draft, *_stored, _title->text(), _notes->toPlainText()));
  _form->close();
}

// Goes through the form's own button, so cancelling from code takes the same path as a click.
void ReminderEditor::cancel() {
  if (!closed()) _form->cancelButton()->click();
}

// Acts on the stored reminder; edits in the draft are not written. The form's parent window is
// fetched before closing, as the undo message is shown there after the form has closed.
void ReminderEditor::deleteStored() {
  if (closed()) return;
  AppState* state = _context.state;
  state->deleteReminder(_stored);
  QPointer<QWidget> window = _form->parentWidget();
  _form->close();
  spawn(offerUndoDelete(_context.presenter, state, window, _stored->id), QStringLiteral("Undo delete"));
}

// Flips the stored reminder's done state and closes. The stored record is passed, not the draft,
// so unsaved edits are not part of it.
void ReminderEditor::markStored() {
  if (closed()) return;
  _context.state->completeReminder(_stored, !_stored->done);
  _form->close();
}

// Asks for a day and then, unless the draft is all-day, for a time. Both pickers start from one
// value worked out before the first wait. Cancelling the day leaves the draft unchanged.
QCoro::Task<> ReminderEditor::pickDue() {
  QPointer<ReminderEditor> self(this);
  const Time start = dueStart(_draft.copy, now());
  auto picking = _context.presenter->pickDate(this, start.date(), dueBounds(now()));
  const std::optional<QDate> day = co_await std::move(picking);
  // The order matters: self must be tested first, because closed() reads a member and the editor
  // may have been destroyed during the wait.
  if (!self || closed() || !day) co_return;
  std::optional<QTime> time;
  if (!_draft.copy.allDay) {
    auto timing = _context.presenter->pickTime(this, start.timeOfDay(), _context.state->settings().use24h);
    time = co_await std::move(timing);
    if (!self || closed()) co_return;
  }
  // The time is empty for an all-day reminder and also when the time picker was cancelled; the
  // chosen day is used in both cases.
  _draft.copy.due = pickedDue(*day, time, start);
  changed();
}

QCoro::Task<> ReminderEditor::pickPurchase() {
  QPointer<ReminderEditor> self(this);
  const QDate shown = purchaseDate(_draft.copy).value_or(now().date());
  auto picking = _context.presenter->pickDate(this, shown, purchaseBounds(now()));
  const std::optional<QDate> day = co_await std::move(picking);
  if (!self || closed() || !day) co_return;
  setPurchaseDate(_draft.copy, *day);
  changed();
}

QCoro::Task<> ReminderEditor::pickUntil() {
  QPointer<ReminderEditor> self(this);
  // The due time, or the present moment without one, decides both the day first shown and the
  // range that can be picked.
  const Time due = _draft.copy.due.value_or(now());
  auto picking = _context.presenter->pickDate(this, untilFirstShown(due), untilBounds(due));
  const std::optional<QDate> day = co_await std::move(picking);
  if (!self || closed() || !day) co_return;
  endOn(_draft.copy.repeat, *day);
  changed();
}

QCoro::Task<> ReminderEditor::askCount() {
  QPointer<ReminderEditor> self(this);
  auto asking = _context.presenter->prompt(
      this, {.title = QStringLiteral("Number of times"), .text = QStringLiteral("10"), .okLabel = QStringLiteral("OK")});
  const std::optional<QString> text = co_await std::move(asking);
  if (!self || closed() || !text) co_return;
  endAfter(_draft.copy.repeat, countFrom(*text));
  changed();
}

// Builds a small dialog for a number and a unit, waits for it, and adds the result to the draft's
// offsets.
QCoro::Task<> ReminderEditor::askMinutes() {
  QPointer<ReminderEditor> self(this);
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(*_context.theme, QStringLiteral("alertBefore"), QStringLiteral("Alert before"), 340,
                                     this, &column);
  auto* number = new QLineEdit(dialog);
  number->setObjectName(QStringLiteral("alertBefore.number"));
  number->setInputMethodHints(Qt::ImhDigitsOnly);
  number->setAccessibleName(QStringLiteral("Alert before"));
  auto* unit = new QComboBox(dialog);
  unit->setObjectName(QStringLiteral("alertBefore.unit"));
  unit->setAccessibleName(QStringLiteral("Unit"));
  // The data of each unit is its length in minutes: a day is 24 * 60 = 1440 and a week is 7 * 1440
  // = 10080.
  unit->addItem(QStringLiteral("minutes"), 1);
  unit->addItem(QStringLiteral("hours"), 60);
  unit->addItem(QStringLiteral("days"), 1440);
  unit->addItem(QStringLiteral("weeks"), 10080);
  column->addWidget(rowOf(dialog, {number, unit}, 0));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setProperty("kind", QStringLiteral("text"));
  auto* add = new QPushButton(QStringLiteral("Add"), dialog);
  add->setObjectName(QStringLiteral("alertBefore.add"));
  add->setDefault(true);
  // The empty widget at index 0 takes the stretch and pushes the two buttons to the right.
  column->addWidget(rowOf(dialog, {new QWidget(dialog), cancel, add}, 0));
  // Shared between the Add handler and this coroutine, so the answer can be read after the wait
  // without touching the dialog or its fields. It stays empty when the dialog is cancelled.
  auto minutes = std::make_shared<std::optional<int>>();
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(add, &QPushButton::clicked, dialog, [dialog, number, unit, minutes] {
    *minutes = alertMinutes(number->text(), unit->currentData().toInt());
    dialog->accept();
  });
  number->setFocus();
  auto shown = _context.presenter->dialog(dialog);
  co_await std::move(shown);
  if (!self || closed() || !*minutes) co_return;
  addOffset(_draft.copy, **minutes);
  changed();
}

}  // namespace mp
