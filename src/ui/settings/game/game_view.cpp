/*
 * Builds the game section once and afterwards only changes the values its controls show. A user's
 * change goes from a control's callback through the write path into the settings; refresh() then
 * reads the settings back through gameSnapshot() and sets all four controls. The controls
 * therefore hold no state that has to be saved from here.
 */
#include "ui/settings/game/game_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/game/game_snapshot.h"

#include <QVBoxLayout>

namespace mp {

namespace {
const QString kDetectTitle = QStringLiteral("Detect full-screen games & videos");
const QString kDetectSubtitle =
    QStringLiteral("Checked only when an alert fires, so it uses no resources while you play.");
const QString kTakeoverTitle = QStringLiteral("Allow takeover alarms over games");
const QString kTakeoverSubtitle = QStringLiteral("Off: violent alarms become a quiet banner while you play.");
}  // namespace

// The context and write path are copied into members because the callbacks use them long after the
// constructor has returned.
GameView::GameView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("Game mode"), this));
  auto* group = new SettingsGroup(t, this);
  group->setObjectName(QStringLiteral("gameGroup"));

  // The switch starts without a title or value; refresh() supplies both. The write asks for no
  // extra effects, so with a desktop present it starts just the tray menu's rebuild.
  _detect = new SettingsSwitch(t, [this](bool on) { _write([on](Settings& s) { s.gameDetect = on; }); }, group);
  _detect->setObjectName(QStringLiteral("gameDetect"));
  group->add(_detect);

  auto* soundRow = new SettingsRow(t, QStringLiteral("Sound while gaming"), {}, group);
  soundRow->setObjectName(QStringLiteral("gameSoundRow"));
  _sound = new SegmentedChoice(t);
  _sound->setObjectName(QStringLiteral("gameSound"));
  soundRow->setTrailing(_sound);
  // The segment hands back the text that gameSnapshot() put in it, so both directions rely on the
  // same text form of GameSound.
  connect(_sound, &SegmentedChoice::chosen, this, [this](const QString& value) {
    // A text that names no GameSound writes nothing and leaves the stored sound as it was.
    if (const std::optional<GameSound> sound = settingFromText<GameSound>(value))
      _write([sound](Settings& s) { s.gameSound = *sound; });
  });
  group->add(soundRow);

  auto* displayRow = new SettingsRow(t, QStringLiteral("Show game alerts on"),
                                     QStringLiteral("Pick your second monitor to keep the game screen clean"), group);
  displayRow->setObjectName(QStringLiteral("gameDisplayRow"));
  // The choice is optional and is stored as it comes, so an empty one clears the stored display id
  // instead of being skipped.
  _display = new DisplayPicker(context.services.desktop, true, [this](const std::optional<QString>& id) {
    _write([id](Settings& s) { s.gameAlertDisplayId = id; });
  });
  _display->setObjectName(QStringLiteral("gameAlertDisplayId"));
  displayRow->setTrailing(_display);
  group->add(displayRow);

  _takeover =
      new SettingsSwitch(t, [this](bool on) { _write([on](Settings& s) { s.gameAllowTakeover = on; }); }, group);
  _takeover->setObjectName(QStringLiteral("gameAllowTakeover"));
  group->add(_takeover);
  column->addWidget(group);

  column->addWidget(new SettingsHint(
      t,
      QStringLiteral("Overlays work over borderless / windowed-fullscreen games. Exclusive full-screen games own the "
                     "screen and can't be drawn over by any app; use borderless mode or put alerts on another "
                     "display."),
      this));
  column->addStretch(1);
  // Comes last because refresh() uses all four control pointers, which have no initial value until
  // the lines above set them.
  watchAppState(this, *context.state);
}

// Reads the settings afresh on each call, so a change made elsewhere shows up here just like one
// made with these controls.
void GameView::refresh() {
  const GameSnapshot g = gameSnapshot(_context.state->settings());
  _detect->setValues(kDetectTitle, g.detect, kDetectSubtitle);
  // The segments are replaced as a whole, since the chosen mark is part of each segment.
  _sound->setSegments(g.sound);
  _display->setChosen(g.displayId);
  _takeover->setValues(kTakeoverTitle, g.allowTakeover, kTakeoverSubtitle);
}

}  // namespace mp
