/*
 * Shows a button whose icon and tooltip come from voiceButtonLook(), with a menu built from the
 * settings at each click. The chosen key runs from open() to act(), which turns it into a voice
 * mode, a quiet time, an alert mode or the read-aloud dialog. The button's look is set in
 * refresh(), not in act().
 */
#include "ui/voice_controls/voice_menu_button.h"

#include "core/state/app_state.h"
#include "core/voice/quiet_time.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/presenter.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/read_aloud_dialog.h"
#include "ui/voice_controls/voice_controls_snapshot.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace mp {

VoiceMenuButton::VoiceMenuButton(const ViewContext& context, int iconSize, QWidget* parent)
    : ReactiveView(parent), _context(context), _iconSize(iconSize) {
  setObjectName(QStringLiteral("voiceMenu"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _button = new QToolButton(this);
  _button->setObjectName(QStringLiteral("voiceMenu.button"));
  _button->setIconSize(QSize(iconSize, iconSize));
  _button->setCursor(Qt::PointingHandCursor);
  layout->addWidget(_button);
  connect(_button, &QToolButton::clicked, this, &VoiceMenuButton::open);
  watchAppState(this, *context.state);
}

void VoiceMenuButton::refresh() {
  const VoiceButtonLook look = voiceButtonLook(_context.state->settings());
  const Argb color = look.error ? _context.theme->colors.error : _context.theme->colors.muted;
  _button->setIcon(materialIcon(look.icon, qcolor(color), _iconSize));
  _button->setToolTip(look.tooltip);
  _button->setProperty("icon", look.icon);
}

void VoiceMenuButton::open() {
  // The menu's result reaches the handler through runGuarded(), and a result without a value leads
  // to no action.
  runGuarded(
      this, _context.presenter->menu(_button, voiceMenuEntries(_context.state->settings())),
      [this](std::optional<QString> choice) {
        if (choice) act(*choice);
      },
      QStringLiteral("voice menu failed"));
}

void VoiceMenuButton::act(const QString& choice) {
  AppState& state = *_context.state;
  VoiceRouter& voice = *_context.services.voice;
  // The voice modes are tried first, so a bare "off" means the voice. The alert keys carry a_ for
  // that reason, and mid(2) drops it: "a_off" becomes "off" and is then read as an AlertsHere
  // value. A key that fits no branch does nothing.
  if (const auto here = settingFromText<VoiceHere>(choice))
    chooseVoiceHere(state, voice, *here);
  else if (choice == QLatin1String("hour"))
    setVoiceQuiet(state, voice, std::chrono::seconds(3600));
  else if (choice == QLatin1String("morning"))
    setVoiceQuiet(state, voice);
  else if (choice == QLatin1String("talk"))
    setVoiceQuiet(state, voice, std::nullopt, true);
  else if (choice == QLatin1String("what"))
    runGuarded(this, showReadAloudDialog(_context, this), [] {}, QStringLiteral("read-aloud dialog failed"));
  else if (const auto alerts = choice.startsWith(QLatin1String("a_")) ? settingFromText<AlertsHere>(choice.mid(2))
                                                                      : std::nullopt)
    chooseAlertsHere(state, *alerts);
}

}  // namespace mp
