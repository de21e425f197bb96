/*
 * Wraps one button whose visibility follows the voice router: each talkingChanged signal makes
 * follow() look at talking() again, and a click starts the router's stop as a spawned task. The
 * router is held by reference, so it has to outlive the widget.
 */
#include "ui/voice_controls/stop_talking_button.h"

#include "core/async/spawn.h"
#include "core/voice/voice_router.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace mp {

StopTalkingButton::StopTalkingButton(const Theme& theme, VoiceRouter& voice, bool compact, QWidget* parent)
    : QWidget(parent), _voice(voice) {
  setObjectName(QStringLiteral("stopTalking"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString text = QStringLiteral("Stop talking");
  if (compact) {
    auto* b = new QToolButton(this);
    b->setIcon(materialIcon(QStringLiteral("voice_over_off"), qcolor(theme.colors.error), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(text);
    _button = b;
  } else {
    auto* b = new QPushButton(text, this);
    b->setProperty("kind", QStringLiteral("text"));
    b->setIcon(materialIcon(QStringLiteral("voice_over_off"), qcolor(theme.colors.primary), 18));
    _button = b;
  }
  _button->setObjectName(QStringLiteral("stopTalking.button"));
  _button->setCursor(Qt::PointingHandCursor);
  layout->addWidget(_button);
  connect(_button, &QAbstractButton::clicked, this,
          [this] { spawn(_voice.stop(true), QStringLiteral("speech failed")); });
  connect(&voice, &VoiceRouter::talkingChanged, this, &StopTalkingButton::follow);
  // No signal has arrived yet, so this call sets the visibility to match the router's state at
  // construction.
  follow();
}

void StopTalkingButton::follow() { setVisible(_voice.talking().has_value()); }

}  // namespace mp
