/*
 * Shows a dialog that edits a private copy of an alert profile and stores it only on Save.
 * editAlertProfile builds the dialog, waits for it to close and then stores the result. Inside,
 * the chips, sliders, switches and sound list hand a small edit function to change, which applies
 * it to _copy and calls refresh to write the copy back into the controls. The name is the
 * exception: it stays in its text field until saved reads it.
 */
#include "ui/settings/profiles/profile_editor.h"

#include "core/format/intensity_text.h"
#include "core/settings/settings.h"
#include "core/sound/sound_engine.h"
#include "core/sound/tone_library.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/titled_dialog.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/profiles/profiles_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace mp {

namespace {

// A tonal button showing only an icon, named by its tooltip.
QPushButton* tonalIconButton(const Theme& t, const QString& name, const QString& icon, const QString& tip,
                             QWidget* parent) {
  // An icon alone gives a screen reader nothing to say, so the tip doubles as the accessible name.
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setProperty("kind", QStringLiteral("tonal"));
  b->setIcon(materialIcon(icon, qcolor(t.colors.primary), 20));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  return b;
}

}  // namespace

// The copy parameter is moved from in the initialiser list, so the body has to read _copy instead.
ProfileEditor::ProfileEditor(const ViewContext& context, AlertProfile copy, QWidget* parent)
    : QWidget(parent), _context(context), _copy(std::move(copy)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
  column->addWidget(nameLabel);
  // refresh leaves this field alone, so text being typed is not overwritten when another control
  // changes.
  _name = new QLineEdit(_copy.name, this);
  _name->setObjectName(QStringLiteral("profileName"));
  // savedProfileName ignores the typed text for a built-in profile, and the disabled field shows
  // that.
  _name->setEnabled(!_copy.builtIn);
  column->addWidget(_name);

  auto* caption = new QLabel(QStringLiteral("Intensity"), this);
  caption->setFont(themeFont(t, 14, 700));
  column->addWidget(caption);
  _intensity = new ChoiceChips(t, true, this);
  _intensity->setObjectName(QStringLiteral("intensity"));
  // The key is the enumerator name that refresh put into the chip; a key that names no intensity
  // is ignored.
  connect(_intensity, &ChoiceChips::chosen, this, [this](const QString& key) {
    // Tapping the chosen chip applies its preset again.
    const auto intensity = enumFromName<AlertIntensity>(key.toStdString());
    if (intensity) change([&](AlertProfile& p) { applyIntensityPreset(p, *intensity); });
  });
  column->addWidget(_intensity);
  _description = new QLabel(this);
  _description->setObjectName(QStringLiteral("intensityDescription"));
  _description->setWordWrap(true);
  _description->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(_description);

  auto* soundLine = new QHBoxLayout;
  soundLine->setSpacing(8);
  soundLine->addWidget(new QLabel(QStringLiteral("Sound"), this));
  _sound = new QComboBox(this);
  _sound->setObjectName(QStringLiteral("sound"));
  for (const Tone& tone : ToneLibrary::tones()) _sound->addItem(tone.label, tone.id);
  // activated is emitted for a choice by the user and not for setCurrentIndex, and also when the
  // entry already shown is picked again. That lets a custom sound, which is shown as Bell, be
  // replaced by the real Bell.
  connect(_sound, &QComboBox::activated, this, [this](int index) {
    const QString id = _sound->itemData(index).toString();
    change([&](AlertProfile& p) { p.sound = id.isEmpty() ? ToneLibrary::kBell : id; });
  });
  soundLine->addWidget(_sound, 1);
  QPushButton* play =
      tonalIconButton(t, QStringLiteral("preview"), QStringLiteral("volume_up"), QStringLiteral("Preview"), this);
  connect(play, &QPushButton::clicked, this, [this] { preview(); });
  soundLine->addWidget(play);
  auto* stop = new QToolButton(this);
  stop->setObjectName(QStringLiteral("stop"));
  stop->setAutoRaise(true);
  stop->setIcon(materialIcon(QStringLiteral("stop"), qcolor(t.colors.text), 20));
  stop->setIconSize(QSize(20, 20));
  stop->setToolTip(QStringLiteral("Stop"));
  stop->setAccessibleName(QStringLiteral("Stop"));
  connect(stop, &QToolButton::clicked, this, [this] { _context.state->sound().stop(); });
  soundLine->addWidget(stop);
  column->addLayout(soundLine);

  // Makes a formatter that rounds to the nearest whole number and appends the unit: 44.6 with "s"
  // reads "45s". It keeps the unit as a bare pointer, which works because the callers pass string
  // literals.
  auto whole = [](const char* unit) {
    return [unit](double v) { return QString::number(std::lround(v)) + QString::fromUtf8(unit); };
  };
  // write is captured by value because the slider calls it long after the constructor has
  // returned. The inner lambda can capture by reference, since change runs it before returning.
  auto slider = [&](const QString& name, SettingsSlider::Range range, std::function<QString(double)> format,
                    std::function<void(AlertProfile&, double)> write) {
    auto* s = new SettingsSlider(t, range, std::move(format), [this, write](double v) {
      change([&](AlertProfile& p) { write(p, v); });
    });
    s->setObjectName(name);
    column->addWidget(s);
    return s;
  };
  // The volume is stored as a fraction and shown as a percentage: 0.35 reads "35%".
  _volume = slider(
      QStringLiteral("volume"), {}, [](double v) { return QString::number(std::lround(v * 100)) + QLatin1Char('%'); },
      [](AlertProfile& p, double v) { p.volume = v; });
  // The slider works in doubles and the field is an int. Rounding before the cast turns 14.9999
  // into 15, where the cast alone would give 14.
  _ring = slider(QStringLiteral("ringSeconds"), {0, 120, 24}, whole("s"),
                 [](AlertProfile& p, double v) { p.ringSeconds = static_cast<int>(std::lround(v)); });
  column->addWidget(makeSwitch(QStringLiteral("escalate"), &AlertProfile::escalate));
  column->addWidget(makeSwitch(QStringLiteral("vibrate"), &AlertProfile::vibrate));
  column->addWidget(makeSwitch(QStringLiteral("persistent"), &AlertProfile::persistent));
  _repeat = slider(QStringLiteral("nagEveryMinutes"), {1, 30, 29}, whole(" min"),
                   [](AlertProfile& p, double v) { p.nagEveryMinutes = static_cast<int>(std::lround(v)); });
  _giveUp = slider(QStringLiteral("maxNags"), {0, 20, 20}, [](double v) { return giveUpText(static_cast<int>(std::lround(v))); },
                   [](AlertProfile& p, double v) { p.maxNags = static_cast<int>(std::lround(v)); });
  column->addWidget(makeSwitch(QStringLiteral("takeover"), &AlertProfile::takeover));
  column->addStretch(1);
  // Has to come last: it fills in the controls created above and walks the switches that
  // makeSwitch has collected.
  refresh();
}

// Serves several bool fields through a pointer to member: the callback writes through it and
// refresh reads through it. The name must be a key of the texts table in refresh, which supplies
// the title and subtitle. The switch starts without a parent and gets one when it is added to the
// column.
SettingsSwitch* ProfileEditor::makeSwitch(const QString& name, bool AlertProfile::*field) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, field](bool on) {
    change([&](AlertProfile& p) { p.*field = on; });
  });
  sw->setObjectName(name);
  _switches.append({sw, field});
  return sw;
}

// The edit is complete before the redraw. Choosing loud, for example, sets sound, volume and
// persistent in one edit; refresh then moves the volume slider to 0.9 and reveals the two repeat
// rows.
void ProfileEditor::change(const std::function<void(AlertProfile&)>& edit) {
  edit(_copy);
  refresh();
}

// The name goes into a separate result, so _copy keeps the original one.
AlertProfile ProfileEditor::saved() const {
  AlertProfile p = _copy;
  p.name = savedProfileName(_copy, _name->text());
  return p;
}

// A profile volume of 0.65 with a master volume of 0.5 plays at 0.325.
void ProfileEditor::preview() {
  _context.state->sound().play(_copy.sound, 3, _copy.volume * _context.state->settings().masterVolume,
                               _copy.escalate);
}

// Data flows one way here, from _copy to the controls. The chips are rebuilt on each call because
// the selection and the accent colour are part of their data.
void ProfileEditor::refresh() {
  QList<EditorChoice> chips;
  for (const AlertIntensity i : alertIntensities())
    chips.append({.key = QString::fromUtf8(enumName(i).data(), static_cast<qsizetype>(enumName(i).size())),
                  .label = intensityLabel(i),
                  .icon = intensityIcon(i),
                  .selected = i == _copy.intensity,
                  .color = intensityColor(i, static_cast<Argb>(_context.state->settings().accent))});
  _intensity->setChoices(chips);
  setPlainText(_description, intensityDescription(_copy.intensity));
  // While the list is open its selection is left alone, so a redraw does not move it under the
  // user's hand.
  if (!_sound->view()->isVisible()) {
    // Setting the index from code would otherwise emit currentIndexChanged as if the choice had
    // changed.
    const QSignalBlocker block(_sound);
    _sound->setCurrentIndex(shownToneIndex(_copy.sound));
  }
  _volume->setValues(QStringLiteral("Volume"), _copy.volume);
  _ring->setValues(QStringLiteral("Ring for"), _copy.ringSeconds);
  _repeat->setValues(QStringLiteral("Repeat every"), _copy.nagEveryMinutes);
  _giveUp->setValues(QStringLiteral("Give up after"), _copy.maxNags);
  // Both rows apply only to a persistent profile. Hiding them leaves their values in _copy, so
  // they come back unchanged when the switch is turned on again.
  _repeat->setVisible(_copy.persistent);
  _giveUp->setVisible(_copy.persistent);
  static const QMap<QString, std::pair<const char*, const char*>> texts{
      {QStringLiteral("escalate"), {"Escalate volume", "Starts quiet and gets louder"}},
      {QStringLiteral("vibrate"), {"Vibrate (phones)", ""}},
      {QStringLiteral("persistent"), {"Persistent: keep alerting until I respond", ""}},
      {QStringLiteral("takeover"), {"Takeover alarm", "Large alarm card (desktop) / full-screen alarm (phone)"}},
  };
  for (const auto& [sw, field] : _switches) {
    // A name missing from the table yields two null pointers, which fromUtf8 turns into empty
    // text, so a new switch without an entry appears untitled.
    const auto& [title, subtitle] = texts.value(sw->objectName());
    sw->setValues(QString::fromUtf8(title), _copy.*field, QString::fromUtf8(subtitle));
  }
}

// The parameters are taken by value because the coroutine keeps its own copies across co_await,
// while a reference could be left dangling once the caller moves on.
QCoro::Task<> editAlertProfile(ViewContext context, AlertProfile profile, QWidget* parent) {
  const Theme& t = *context.theme;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("profileEditor"), QStringLiteral("Alert profile"), 520, parent,
                                     &column);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* editor = new ProfileEditor(context, editorCopy(profile), scroll);
  scroll->setWidget(editor);
  // The area asks for the editor's full height up to 560: a hint of 480 gives 480, while a hint of
  // 700 gives 560 and the rest scrolls.
  scroll->setMinimumHeight(std::min(editor->sizeHint().height(), 560));
  column->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("profileEditor.cancel"));
  cancel->setProperty("kind", QStringLiteral("text"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* save = new QPushButton(QStringLiteral("Save"), dialog);
  save->setObjectName(QStringLiteral("profileEditor.save"));
  // Taken from the editor before the dialog (and the editor with it) goes.
  auto kept = std::make_shared<std::optional<AlertProfile>>();
  // The holder is shared by this lambda and the coroutine, and stays empty unless Save is clicked.
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, editor, kept] {
    *kept = editor->saved();
    dialog->accept();
  });
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);

  AppState* state = context.state;
  auto shown = context.presenter->dialog(dialog);
  // Past this wait the dialog and editor pointers may be dead, so the lines below use only state,
  // result and kept.
  const int result = co_await std::move(shown);
  // A preview never outlives the editor.
  state->sound().stop();
  // A dialog accepted by another route than Save leaves kept empty and stores nothing. The stored
  // profile is a new object, separate from the editor's copy.
  if (result == QDialog::Accepted && *kept) state->upsertProfile(std::make_shared<AlertProfile>(**kept));
}

}  // namespace mp
