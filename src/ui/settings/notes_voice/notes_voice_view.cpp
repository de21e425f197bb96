/*
 * Builds the controls for reading notes aloud and for dictation, then keeps them in step with the
 * settings. The constructor creates the widgets once; a user's change is taken from the control
 * and handed to _write as a small function that edits Settings. The way back is refresh, which
 * turns the live settings and the known locales into a snapshot and puts it into the existing
 * widgets. The first refresh also starts askLocales, whose answer lands in _locales and marks the
 * view dirty, so the language list can fill in later.
 */
#include "ui/settings/notes_voice/notes_voice_view.h"

#include "core/async/spawn.h"
#include "core/dictation/dictation.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/voice_router.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/notes_voice/notes_voice_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace mp {

namespace {

QComboBox* notesVoiceCombo(const QString& name) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  // The combo's width follows the 14-character minimum set below, not its longest item, so a long
  // language name cannot widen the row; in the open list such a name is cut with an ellipsis on
  // the right.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(14);
  box->view()->setTextElideMode(Qt::ElideRight);
  return box;
}

}  // namespace

NotesVoiceView::NotesVoiceView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Read notes aloud"), this));
  auto* reading = new SettingsGroup(t, this);
  reading->setObjectName(QStringLiteral("readGroup"));
  auto* modeRow = new SettingsRow(t, QStringLiteral("Read"), {}, reading);
  modeRow->setObjectName(QStringLiteral("noteReadModeRow"));
  _readMode = new SegmentedChoice(t);
  _readMode->setObjectName(QStringLiteral("noteReadMode"));
  connect(_readMode, &SegmentedChoice::chosen, this, [this](const QString& value) {
    // A text that names no mode falls back to full, so the setting always gets a valid value.
    const NoteReadMode mode = settingFromText<NoteReadMode>(value).value_or(NoteReadMode::full);
    _write([mode](Settings& s) { s.noteReadMode = mode; });
  });
  modeRow->setTrailing(_readMode);
  reading->add(modeRow);
  reading->add(makeSwitch(QStringLiteral("noteReadChecklist")));
  reading->add(makeSwitch(QStringLiteral("noteReadDoneItems")));
  // 3000 steps over 0 to 3000 make one step one millisecond. The slider reports a double, so it is
  // rounded to the nearest whole number before it is stored: 899.6 becomes 900, which
  // notesPauseText shows as "0.9 s".
  _pause = new SettingsSlider(t, {.minimum = 0, .maximum = 3000, .steps = 3000}, notesPauseText, [this](double v) {
    const std::int64_t ms = std::llround(v);
    _write([ms](Settings& s) { s.noteReadPauseMs = ms; });
  });
  _pause->setObjectName(QStringLiteral("noteReadPauseMs"));
  reading->add(_pause);
  reading->add(makeSwitch(QStringLiteral("noteReadOnClose")));
  reading->add(makeSwitch(QStringLiteral("narrationPinnedNotes")));

  auto* buttons = new QWidget(reading);
  // The four buttons wrap onto a second line on a narrow page.
  auto* line = new FlowLayout(buttons, 8, 8);
  line->setContentsMargins(16, 8, 16, 10);
  auto button = [&](const QString& name, const QString& text, const QString& kind, const QString& icon) {
    auto* b = new QPushButton(text, buttons);
    b->setObjectName(name);
    b->setProperty("kind", kind);
    if (!icon.isEmpty()) {
      const QColor color = qcolor(kind == QLatin1String("filled") ? t.colors.onPrimary : t.colors.primary);
      b->setIcon(materialIcon(icon, color, 18));
    }
    line->addWidget(b);
    return b;
  };
  connect(button(QStringLiteral("readAll"), QStringLiteral("Read every note"), QStringLiteral("filled"),
                 QStringLiteral("play_arrow")),
          &QPushButton::clicked, this, [this] { read(QStringLiteral("all")); });
  connect(button(QStringLiteral("readPinned"), QStringLiteral("Pinned notes"), QStringLiteral("outlined"), {}),
          &QPushButton::clicked, this, [this] { read(QStringLiteral("pinned")); });
  connect(button(QStringLiteral("readChanged"), QStringLiteral("Changed since last time"), QStringLiteral("outlined"),
                 {}),
          &QPushButton::clicked, this, [this] { read(QStringLiteral("changed")); });
  connect(button(QStringLiteral("stopReading"), QStringLiteral("Stop"), QStringLiteral("text"), {}),
          &QPushButton::clicked, this, [this] {
            // The voice service may be absent; Stop then does nothing.
            if (_context.services.voice) spawn(_context.services.voice->stop(true), QStringLiteral("stop reading"));
          });
  reading->add(buttons);
  column->addWidget(reading);

  column->addWidget(new SettingsTitle(t, QStringLiteral("Dictation (speak instead of typing)"), this));
  auto* dictation = new SettingsGroup(t, this);
  dictation->setObjectName(QStringLiteral("dictationGroup"));
  auto* engineRow = new SettingsRow(t, QStringLiteral("Engine"), {}, dictation);
  engineRow->setObjectName(QStringLiteral("dictationEngineRow"));
  _engine = notesVoiceCombo(QStringLiteral("dictationEngine"));
  // activated fires for the user's own choice and not for setCurrentIndex, so refresh can move the
  // index without writing the setting back. An item whose text is no known engine is stored as
  // automatic.
  connect(_engine, &QComboBox::activated, this, [this](int index) {
    const DictationEngine engine =
        settingFromText<DictationEngine>(_engine->itemData(index).toString()).value_or(DictationEngine::automatic);
    _write([engine](Settings& s) { s.dictationEngine = engine; });
  });
  engineRow->setTrailing(_engine);
  dictation->add(engineRow);
  auto* languageRow = new SettingsRow(t, QStringLiteral("Language"), {}, dictation);
  languageRow->setObjectName(QStringLiteral("dictationLocaleRow"));
  _language = notesVoiceCombo(QStringLiteral("dictationLocale"));
  connect(_language, &QComboBox::activated, this, [this](int index) {
    // The device language item carries an invalid QVariant, put there by fill in refresh. It is
    // stored as nullopt, while another item stores its locale id.
    const QVariant data = _language->itemData(index);
    const std::optional<QString> id = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    _write([id](Settings& s) { s.dictationLocale = id; });
  });
  languageRow->setTrailing(_language);
  dictation->add(languageRow);
  for (const char* key : {"dictationCommands", "dictationContinuous", "dictationAutoPunctuation"})
    dictation->add(makeSwitch(QString::fromLatin1(key)));
  column->addWidget(dictation);
  column->addWidget(new SettingsHint(t, notesVoiceHint(), this));
  column->addStretch(1);

  watchAppState(this, *context.state);
}

// The key picks the setting to write and, as the objectName, lets refresh find the switch's texts
// and state. A key without a row in notesVoiceSwitchTexts would leave the switch unlabelled, since
// refresh alone sets its texts.
SettingsSwitch* NotesVoiceView::makeSwitch(const QString& key) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key](bool on) {
    _write([key, on](Settings& s) { setNotesVoiceSwitch(s, key, on); });
  });
  sw->setObjectName(key);
  _switches.append(sw);
  return sw;
}

// The lambda captures nothing and takes the state and the choice as parameters, because a
// coroutine keeps its parameters in its own frame, while captures would die with the temporary
// lambda at the end of the statement.
void NotesVoiceView::read(const QString& choice) {
  // The count read is not shown.
  spawn([](AppState* state, QString which) -> QCoro::Task<> { co_await state->readNotesAloud(std::move(which)); }(
            _context.state, choice),
        QStringLiteral("read notes aloud"));
}

QCoro::Task<> NotesVoiceView::askLocales() {
  // The view can be deleted while the recogniser is still answering. The guard is checked right
  // after the await, before a member is touched; until then the answer sits in a local.
  QPointer<NotesVoiceView> self(this);
  QList<RecognitionLocale> locales;
  if (Dictation* dictation = _context.services.dictation) {
    auto asked = dictation->locales();
    locales = co_await std::move(asked);
  }
  if (!self) co_return;
  _locales = std::move(locales);
  // Also set when there is no dictation service: the list is then empty, and known to be so.
  _localesKnown = true;
  markDirty();
}

void NotesVoiceView::refresh() {
  // Asked once per visit: a refresh follows every slider step.
  if (!_localesAsked) {
    // Set before the call because a QCoro task starts running at once: without a dictation service
    // askLocales gets to its end, markDirty included, before the call returns.
    _localesAsked = true;
    spawn(askLocales(), QStringLiteral("dictation languages"));
  }
  const Settings& s = _context.state->settings();
  const NotesVoiceSnapshot n = notesVoiceSnapshot(s, _locales);
  _readMode->setSegments(n.readMode);
  _pause->setValues(QStringLiteral("Pause between notes"), double(s.noteReadPauseMs));
  for (const NotesVoiceSwitchText& text : notesVoiceSwitchTexts())
    for (SettingsSwitch* sw : _switches)
      if (sw->objectName() == QLatin1String(text.key))
        sw->setValues(QString::fromUtf8(text.title), notesVoiceSwitch(s, sw->objectName()),
                      QString::fromUtf8(text.subtitle));
  auto fill = [](QComboBox* box, const QList<NotesVoiceChoice>& choices, int shown) {
    if (box->view()->isVisible()) return;  // an open list is left alone
    const QSignalBlocker block(box);
    // Items are rebuilt when their number changes, as when locales arrive, and otherwise kept, so
    // a refresh during a slider drag just sets the index.
    if (box->count() != choices.size()) {
      box->clear();
      for (const NotesVoiceChoice& c : choices)
        box->addItem(c.label, c.value ? QVariant(*c.value) : QVariant());
    }
    box->setCurrentIndex(shown);
  };
  fill(_engine, n.engines, n.engine);
  fill(_language, n.languages, n.language);
}

}  // namespace mp
