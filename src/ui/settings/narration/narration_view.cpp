/*
 * Builds the narration section in two stages and keeps its controls in step with the live
 * settings. The constructor makes only the top rows and the voice picker; the first paint queues
 * buildRest(), which adds everything below. Controls are made without their current values: the
 * helper methods record each one with the field it stands for, and refresh() fills in texts and
 * values. A user's change goes the other way, through _write, as a small edit of one field. The
 * installed system voices arrive later from an asynchronous request and reach the backup drop-down
 * through the same refresh.
 */
#include "ui/settings/narration/narration_view.h"

#include "core/async/spawn.h"
#include "core/email/email_service.h"
#include "core/phone/phone_choices.h"
#include "core/ports/system_voice.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/voice_router.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/watch_state.h"
#include "ui/phone/phone_read_out_dialog.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/blocks/time_btn.h"
#include "ui/settings/narration/narration_snapshot.h"
#include "ui/settings/narration/voice_picker_view.h"
#include "ui/settings/narration/wrapping_run.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/read_aloud_dialog.h"
#include "ui/voice_controls/voice_here_row.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace mp {

namespace {

struct NarrationSwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
};
// Fixed texts for the switches whose wording does not depend on state. Each key must equal the
// object name passed to makeSwitch(), since refresh() looks the text up by that name; a switch
// with no entry here and no branch of its own there would get neither title nor value.
constexpr NarrationSwitchText kNarrationSwitches[] = {
    {"narrationEvents", "Calendar events", ""},
    {"narrationReminders", "Reminders", ""},
    {"narrationOverdue", "Overdue items", ""},
    {"narrationSkipIfEmpty", "Stay silent when nothing is left", ""},
    {"narrationSpeakAlerts", "Read Gentle & Standard alerts aloud", "Loud and violent alarms keep their alarm sound."},
    {"phoneSpeak", "Read out new phone notifications", "From your paired phone (Settings → Phone notifications)."},
    {"narrationChime", "Soft chime before speaking", ""},
    {"narrationSkipInGame", "Stay quiet during full-screen games", ""},
};

// Returns null for a key that is not in the table, such as narrationEnabled and emailSpeakNew,
// whose subtitles refresh() works out itself. The pointer refers to the constant table and stays
// valid.
const NarrationSwitchText* narrationSwitchText(const QString& key) {
  for (const NarrationSwitchText& t : kNarrationSwitches)
    if (key == QLatin1String(t.key)) return &t;
  return nullptr;
}

// An empty `kind` leaves the property unset and means the button sits on the primary colour, so
// its icon takes onPrimary; any other kind draws the icon in the primary colour itself. An empty
// `icon` gives a text-only button.
QPushButton* narrationButton(const Theme& t, const QString& name, const QString& text, const QString& kind,
                             const QString& icon, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  if (!kind.isEmpty()) b->setProperty("kind", kind);
  if (!icon.isEmpty())
    b->setIcon(materialIcon(icon, qcolor(kind.isEmpty() ? t.colors.onPrimary : t.colors.primary), 18));
  return b;
}

QWidget* narrationPadded(QWidget* content, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 6, 16, 6);
  column->addWidget(content);
  return box;
}

// Leaves the box alone while its list is open, so a refresh does not move the selection under the
// user's pointer; a later refresh catches up. Signals are blocked because this shows a stored
// value and is not a choice to be written.
void setComboIndex(QComboBox* combo, int index) {
  if (combo->view()->isVisible() || combo->currentIndex() == index) return;
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

}  // namespace

NarrationView::NarrationView(const ViewContext& context, SettingsWrite write,
                             std::shared_ptr<VoicePickerMemory> picker, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  // 1. What this computer speaks.
  auto* here = new SettingsGroup(t, this);
  here->setObjectName(QStringLiteral("voiceHereGroup"));
  here->add(narrationPadded(new VoiceHereRow(context), here));
  auto* readAloud = new NavRow(
      t, QStringLiteral("record_voice_over"), QStringLiteral("What's read aloud"),
      QStringLiteral("Updates, alerts, emails, phone notifications, Pindle AI, notes: switch each on or off"),
      std::nullopt, [this] { spawn(showReadAloudDialog(_context, this), QStringLiteral("read-aloud dialog")); },
      false, false, here);
  readAloud->setObjectName(QStringLiteral("readAloud"));
  here->add(readAloud);
  column->addWidget(here);

  // 2. The voice picker.
  column->addWidget(new SettingsTitle(t, QStringLiteral("Voice"), this));
  // Hands on the member _write, because the parameter `write` was already moved into it and may be
  // empty by now.
  _picker = new VoicePickerView(context, _write, std::move(picker), this);
  _picker->setObjectName(QStringLiteral("voicePicker"));
  column->addWidget(_picker);

  // The stretch must stay the last item of the column: buildRest() inserts its rows at count() -
  // 1, directly before it.
  column->addStretch(1);
  _column = column;

  watchAppState(this, *context.state);
  // The subtitle of the new-mail switch depends on whether an account exists, which is not part of
  // the settings, so the mail service is watched too when there is one.
  if (EmailService* email = context.services.email) watch(email, &EmailService::changed);
  askSystemVoices();
}

void NarrationView::buildRest() {
  // Can be reached both from the call queued by paintEvent() and from a direct call, in either
  // order; the second one must not add the rows again.
  if (_rest) return;
  const Theme& t = *_context.theme;
  auto* rest = new QWidget(this);
  rest->setObjectName(QStringLiteral("narrationRest"));
  auto* column = new QVBoxLayout(rest);
  column->setContentsMargins(0, 0, 0, 0);
  // Takes the outer column's spacing, so the rows in this nested widget sit as far apart as those
  // above it.
  column->setSpacing(_column->spacing());

  // 3–4. The scheduled summaries.
  column->addWidget(new SettingsTitle(t, QStringLiteral("Narration"), rest));
  QLabel* about = makeMutedLabel(t, t.text.bodyMedium.size, rest);
  about->setText(QStringLiteral("Mirel Pindle can read out what is left of your day at regular times, so you stay on "
                                "track without looking."));
  column->addWidget(about);
  auto* schedule = new SettingsGroup(t, rest);
  schedule->setObjectName(QStringLiteral("narrationGroup"));
  _enabled = makeSwitch(QStringLiteral("narrationEnabled"), &Settings::narrationEnabled);
  schedule->add(_enabled);
  auto* everyRow = new SettingsRow(t, QStringLiteral("Every"),
                                   QStringLiteral("Lined up with the clock, e.g. every hour on the hour"), schedule);
  everyRow->setObjectName(QStringLiteral("narrationEveryRow"));
  _every = new QComboBox;
  _every->setObjectName(QStringLiteral("narrationEvery"));
  for (const int m : narrationIntervals()) _every->addItem(narrationIntervalLabel(m), m);
  // `activated` is sent only when the user picks an entry, so setting the index in refresh()
  // cannot write back. That matters for a stored interval that is not on offer: it shows as one
  // hour but must stay stored as it is. The minutes travel as item data, so the handler need not
  // know the order of the list.
  connect(_every, &QComboBox::activated, this, [this](int index) {
    const int minutes = index >= 0 ? _every->itemData(index).toInt() : 60;
    _write([minutes](Settings& s) { s.narrationEvery = minutes; });
  });
  everyRow->setTrailing(_every);
  schedule->add(everyRow);
  schedule->add(timeRow(QStringLiteral("narrationFrom"), QStringLiteral("From"), &Settings::narrationFrom, schedule));
  schedule->add(timeRow(QStringLiteral("narrationTo"), QStringLiteral("Until"), &Settings::narrationTo, schedule));
  column->addWidget(schedule);

  // 5. What the summaries say.
  column->addWidget(new SettingsTitle(t, QStringLiteral("What to say"), rest));
  auto* say = new SettingsGroup(t, rest);
  say->setObjectName(QStringLiteral("whatToSayGroup"));
  auto* scopeRow = new SettingsRow(t, QStringLiteral("Automatic updates cover"), {}, say);
  scopeRow->setObjectName(QStringLiteral("narrationScopeRow"));
  _scope = new SegmentedChoice(t);
  _scope->setObjectName(QStringLiteral("narrationScope"));
  // The segment's value is the enum's text form from narrationScopeSegments(); text that does not
  // parse falls back to `today`.
  connect(_scope, &SegmentedChoice::chosen, this, [this](const QString& value) {
    const NarrationScope scope = settingFromText<NarrationScope>(value).value_or(NarrationScope::today);
    _write([scope](Settings& s) { s.narrationScope = scope; });
  });
  scopeRow->setTrailing(_scope);
  say->add(scopeRow);
  // Eleven steps from 1 to 12 make (12 - 1) / 11 = 1 hour each. The slider works in doubles, so
  // the edit rounds to the whole number that is stored.
  say->add(makeSlider(QStringLiteral("narrationSoonHours"), 1, 12, 11, soonHoursLabel,
                      [](Settings& s, double v) { s.narrationSoonHours = std::lround(v); }));
  // Comparing with a string_view compares the characters; two plain char pointers would compare
  // addresses. The last branch takes whatever is left, so a key added to this list needs its own
  // branch or it would switch narrationOverdue.
  for (const char* key : {"narrationEvents", "narrationReminders", "narrationOverdue"}) {
    bool Settings::*field = key == std::string_view("narrationEvents")      ? &Settings::narrationEvents
                            : key == std::string_view("narrationReminders") ? &Settings::narrationReminders
                                                                            : &Settings::narrationOverdue;
    say->add(makeSwitch(QString::fromLatin1(key), field));
  }
  say->add(makeSlider(QStringLiteral("narrationMaxItems"), 1, 10, 9, itemsLabel,
                      [](Settings& s, double v) { s.narrationMaxItems = std::lround(v); }));
  say->add(makeSwitch(QStringLiteral("narrationSkipIfEmpty"), &Settings::narrationSkipIfEmpty));
  say->add(makeSwitch(QStringLiteral("narrationSpeakAlerts"), &Settings::narrationSpeakAlerts));
  column->addWidget(say);

  // 6. New mail and phone notifications.
  column->addWidget(new SettingsTitle(t, QStringLiteral("New emails & phone notifications"), rest));
  auto* incoming = new SettingsGroup(t, rest);
  incoming->setObjectName(QStringLiteral("incomingGroup"));
  _emailSpeak = makeSwitch(QStringLiteral("emailSpeakNew"), &Settings::emailSpeakNew);
  incoming->add(_emailSpeak);
  incoming->add(makeSwitch(QStringLiteral("phoneSpeak"), &Settings::phoneSpeak));
  // The subtitle starts as a single space; refresh() replaces it with the summary of the chosen
  // apps by finding the row's subtitle label by name.
  _phoneApps = new NavRow(
      t, QStringLiteral("apps"), QStringLiteral("Which apps are read aloud"), QStringLiteral(" "), std::nullopt,
      [this] { spawn(showPhoneReadOutDialog(_context, this), QStringLiteral("phone read-out dialog")); }, false,
      false, incoming);
  _phoneApps->setObjectName(QStringLiteral("phoneApps"));
  incoming->add(_phoneApps);
  _detailRow = new SettingsRow(t, QStringLiteral("How much to read"), {}, incoming);
  _detailRow->setObjectName(QStringLiteral("readOutDetailRow"));
  _detail = new SegmentedChoice(t);
  _detail->setObjectName(QStringLiteral("readOutDetail"));
  // Works like the scope choice above, but text that does not parse falls back to `brief`, the
  // level the snapshot functions also use as their default.
  connect(_detail, &SegmentedChoice::chosen, this, [this](const QString& value) {
    const ReadOutDetail detail = settingFromText<ReadOutDetail>(value).value_or(ReadOutDetail::brief);
    _write([detail](Settings& s) { s.readOutDetail = detail; });
  });
  _detailRow->setTrailing(_detail);
  incoming->add(_detailRow);
  auto* tryRow = new QWidget(incoming);
  auto* tryLine = new QHBoxLayout(tryRow);
  tryLine->setContentsMargins(16, 6, 16, 10);
  QPushButton* tryButton =
      narrationButton(t, QStringLiteral("tryIt"), QStringLiteral("Try it"), QStringLiteral("outlined"),
                      QStringLiteral("play_arrow"), tryRow);
  connect(tryButton, &QPushButton::clicked, this, [this] { tryIt(); });
  tryLine->addWidget(tryButton);
  tryLine->addStretch(1);
  incoming->add(tryRow);
  column->addWidget(incoming);
  column->addWidget(new SettingsHint(
      t, QStringLiteral("Quiet hours and full-screen games keep them silent. Everything that comes in is also kept in History."),
      rest));

  // 8. The voices themselves.
  column->addWidget(new SettingsTitle(t, QStringLiteral("Voice settings"), rest));
  auto* voiceSettings = new SettingsGroup(t, rest);
  voiceSettings->setObjectName(QStringLiteral("voiceSettingsGroup"));
  auto* backupRow = new SettingsRow(
      t, QStringLiteral("Backup voice (this computer's own, used only if a natural voice can't speak)"), {},
      voiceSettings);
  backupRow->setObjectName(QStringLiteral("narrationVoiceRow"));
  _backupVoice = new QComboBox;
  _backupVoice->setObjectName(QStringLiteral("narrationVoice"));
  _backupVoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  _backupVoice->setMinimumContentsLength(16);  // long names are cut with an ellipsis
  // Entry 0 is "System default" and stores no name; entry i stands for _backupShown[i - 1], so
  // index 2 stores the second voice. It reads _backupShown and not _systemVoices because a newly
  // arrived voice list may not be in the drop-down yet, and the index counts the entries the user
  // saw. An index out of range also stores no name.
  connect(_backupVoice, &QComboBox::activated, this, [this](int index) {
    const std::optional<QString> name =
        index > 0 && index <= _backupShown.size() ? std::optional<QString>(_backupShown[index - 1]) : std::nullopt;
    _write([name](Settings& s) { s.narrationVoice = name; });
  });
  backupRow->setTrailing(_backupVoice);
  voiceSettings->add(backupRow);
  // Rate and volume are stored as doubles, so these edits keep the slider's value unrounded,
  // unlike the hour and item sliders.
  voiceSettings->add(makeSlider(QStringLiteral("narrationRate"), 0.6, 1.8, kSliderSteps, rateLabel,
                                [](Settings& s, double v) { s.narrationRate = v; }));
  voiceSettings->add(makeSlider(QStringLiteral("narrationVolume"), 0.1, 1.0, kSliderSteps, volumeLabel,
                                [](Settings& s, double v) { s.narrationVolume = v; }));
  voiceSettings->add(makeSwitch(QStringLiteral("narrationChime"), &Settings::narrationChime));
  voiceSettings->add(makeSwitch(QStringLiteral("narrationSkipInGame"), &Settings::narrationSkipInGame));
  auto* readRow = new QWidget(voiceSettings);
  readRow->setObjectName(QStringLiteral("readOutButtons"));
  auto* readLine = new QHBoxLayout(readRow);
  readLine->setContentsMargins(16, 8, 16, 10);
  readLine->setSpacing(8);
  // The three read-outs wrap in a narrow window; "Stop" keeps the right end.
  auto* readRun = new WrappingRun(8, 8, readRow);
  readLine->addWidget(readRun, 1);
  struct ReadButton {
    const char* name;
    const char* text;
    const char* kind;
    const char* icon;
    std::optional<NarrationScope> scope;
  };
  const ReadButton reads[] = {
      {"readToday", "Read out today", "", "play_arrow", NarrationScope::today},
      {"readSoon", "What's coming up", "outlined", "", NarrationScope::soon},
      {"readWeek", "This week", "outlined", "", NarrationScope::week},
  };
  for (const ReadButton& r : reads) {
    QPushButton* b = narrationButton(t, QString::fromLatin1(r.name), QString::fromUtf8(r.text),
                                     QString::fromLatin1(r.kind), QString::fromLatin1(r.icon), readRun);
    // Copied out of the table so that the click handler can hold it by value: `reads` and `r` are
    // gone when this method returns, long before a click.
    const std::optional<NarrationScope> scope = r.scope;
    connect(b, &QPushButton::clicked, this, [this, scope] {
      NarrateOptions options;
      options.scope = scope;
      spawn(_context.state->narrate(options), QStringLiteral("narration"));
    });
    readRun->layout()->addWidget(b);
  }
  QPushButton* stop = narrationButton(t, QStringLiteral("stopTalking"), QStringLiteral("Stop"), QStringLiteral("text"),
                                      {}, readRow);
  // The router is optional, so without one the button does nothing.
  connect(stop, &QPushButton::clicked, this, [this] {
    if (VoiceRouter* voice = _context.services.voice) spawn(voice->stop(true), QStringLiteral("stop talking"));
  });
  readLine->addWidget(stop, 0, Qt::AlignTop);
  voiceSettings->add(readRow);
  column->addWidget(voiceSettings);
  column->addWidget(new SettingsHint(t,
                                     QStringLiteral("Quiet hours and ringing alerts always take priority over "
                                                    "narration. Ctrl+Alt+R (today), U (coming up) and W (this week) "
                                                    "read out any time."),
                                     rest));

  // Made whole before it is shown, so it shows and lays out in one pass.
  _rest = rest;
  _column->insertWidget(_column->count() - 1, rest);
  rest->show();
  refresh();
}

// Makes a switch bound to one bool of Settings through a pointer to member, so a single handler
// serves them all. The key becomes the object name by which refresh() picks the title and
// subtitle, and the entry in _switches is what gets the switch refreshed at all.
SettingsSwitch* NarrationView::makeSwitch(const QString& key, bool Settings::*field) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, field](bool on) {
    _write([field, on](Settings& s) { s.*field = on; });
  });
  sw->setObjectName(key);
  _switches.append({sw, field});
  return sw;
}

// Builds a labelled row with a time button bound to one field that holds minutes. The button
// carries `name` itself and the row `name` plus "Row", so the two can be found separately.
// refresh() reaches the button through _times and also passes the 24-hour setting, so a change of
// clock format redraws it.
SettingsRow* NarrationView::timeRow(const QString& name, const QString& label, std::int64_t Settings::*field,
                                    QWidget* parent) {
  auto* r = new SettingsRow(*_context.theme, label, {}, parent);
  r->setObjectName(name + QStringLiteral("Row"));
  auto* button = new TimeBtn(*_context.presenter, [this, field](int minutes) {
    _write([field, minutes](Settings& s) { s.*field = minutes; });
  });
  button->setObjectName(name);
  r->setTrailing(button);
  _times.append({button, field});
  return r;
}

// Unlike switches and times, a slider is tied to its setting by `store`, which lets each caller
// round or keep the double. Only the way out is bound here: reading the value back happens in
// refresh(), which tells the sliders apart by object name, so a new key needs a branch there as
// well.
SettingsSlider* NarrationView::makeSlider(const QString& key, double minimum, double maximum, int steps,
                                          QString (*label)(double), std::function<void(Settings&, double)> store) {
  auto* slider = new SettingsSlider(*_context.theme, {minimum, maximum, steps}, label,
                                    [this, store = std::move(store)](double v) {
                                      _write([&store, v](Settings& s) { store(s, v); });
                                    });
  slider->setObjectName(key);
  _sliders.append(slider);
  return slider;
}

// The answer may come before or after the lower rows exist. If they exist, markDirty() has the new
// list shown; if not, refresh() does nothing yet and the refresh at the end of buildRest() picks
// up _systemVoices. With no system voice service, the drop-down keeps just "System default".
void NarrationView::askSystemVoices() {
  SystemVoice* system = _context.services.systemVoice;
  if (!system) return;
  runGuarded(
      this, system->voices(),
      [this](QStringList voices) {
        if (voices.isEmpty()) return;  // nothing installed: only "System default"
        _systemVoices = std::move(voices);
        markDirty();
      },
      QStringLiteral("system voices"));
}

// Reads the settings at the moment of the click, so the sample uses the detail level, voice and
// speed stored then. Without a voice router nothing is spoken.
void NarrationView::tryIt() {
  VoiceRouter* voice = _context.services.voice;
  if (!voice) return;
  const Settings& s = _context.state->settings();
  SpeakOptions options;
  options.asked = true;
  options.interrupt = true;
  spawn(voice->speak(readOutTrial(s.readOutDetail), s, std::move(options)), QStringLiteral("read-out sample"));
}

// Queues the build instead of running it here, because adding and laying out widgets must not
// happen inside a paint event. _restAsked keeps further paints from queuing it again before it has
// run. The call is tied to this object, so Qt drops it if the view is destroyed first.
void NarrationView::paintEvent(QPaintEvent* event) {
  ReactiveView::paintEvent(event);
  if (_rest || _restAsked) return;
  _restAsked = true;
  QMetaObject::invokeMethod(this, [this] { buildRest(); }, Qt::QueuedConnection);
}

void NarrationView::refresh() {
  if (!_rest) return;  // the picker refreshes itself; the rest refreshes once made
  const Settings& s = _context.state->settings();
  // Two switches are handled by name because their subtitles change: narrationEnabled shows when
  // the next update is due, and emailSpeakNew asks for an account while there is none. The others
  // take their fixed text from the table.
  for (const auto& [sw, field] : _switches) {
    const QString key = sw->objectName();
    if (key == QLatin1String("narrationEnabled")) {
      sw->setValues(QStringLiteral("Narrate my day automatically"), s.*field,
                    narrationNextText(s, _context.state->nextNarration()));
    } else if (key == QLatin1String("emailSpeakNew")) {
      const bool accounts = _context.services.email && !_context.services.email->accounts().isEmpty();
      sw->setValues(QStringLiteral("Read out new emails as they arrive"), s.*field, newMailSubtitle(accounts));
    } else if (const NarrationSwitchText* text = narrationSwitchText(key)) {
      sw->setValues(QString::fromUtf8(text->title), s.*field, QString::fromUtf8(text->subtitle));
    }
  }
  // The lookup cannot give -1, since shownNarrationInterval() returns either an entry of this same
  // list or 60, which is in it. A stored 50 selects the "1 h" entry at position 3.
  setComboIndex(_every, static_cast<int>(narrationIntervals().indexOf(shownNarrationInterval(s.narrationEvery))));
  for (const auto& [button, field] : _times) button->setValues(s.*field, s.use24h);
  _scope->setSegments(narrationScopeSegments(s.narrationScope));
  // The last branch takes any name not matched before it, which today is only narrationVolume.
  // Another slider added without its own branch would be shown as "Volume".
  for (SettingsSlider* slider : _sliders) {
    const QString key = slider->objectName();
    if (key == QLatin1String("narrationSoonHours"))
      slider->setValues(QStringLiteral("\"Coming up\" means the next"), static_cast<double>(s.narrationSoonHours));
    else if (key == QLatin1String("narrationMaxItems"))
      slider->setValues(QStringLiteral("Items to read"), static_cast<double>(s.narrationMaxItems));
    else if (key == QLatin1String("narrationRate"))
      slider->setValues(QStringLiteral("Speed"), s.narrationRate);
    else
      slider->setValues(QStringLiteral("Volume"), s.narrationVolume);
  }
  // The row matters only while phone notifications are read out, so its summary is worked out just
  // for that case. It is up to date whenever the row shows, because both steps happen in the same
  // refresh.
  _phoneApps->setVisible(s.phoneSpeak);
  if (s.phoneSpeak)
    if (auto* sub = _phoneApps->findChild<ElidedLabel*>(QStringLiteral("row.subtitle")))
      sub->setText(phoneReadOutSummary(s, _context.services.phoneHub));
  _detail->setSegments(readOutDetailSegments(s.readOutDetail));
  _detailRow->setTexts(QStringLiteral("How much to read"), readOutSample(s.readOutDetail));

  const BackupVoiceChoices voices = backupVoiceChoices(_systemVoices, s.narrationVoice);
  // The entries are replaced only when the installed voices changed, so ordinary refreshes leave
  // the list alone. The count check covers the first pass: both lists are then empty and equal,
  // and without it "System default" would not be added. Signals stay blocked while the box is
  // cleared and refilled, as the index jumps about meanwhile.
  if (_backupShown != _systemVoices || _backupVoice->count() == 0) {
    const QSignalBlocker block(_backupVoice);
    _backupVoice->clear();
    _backupVoice->addItems(voices.labels);
    _backupShown = _systemVoices;
  }
  // Runs after any refill, because `shown` counts positions in the list built from the current
  // _systemVoices.
  setComboIndex(_backupVoice, voices.shown);
}

}  // namespace mp
