#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QAbstractButton;

namespace mp {

class VoiceRouter;

// Shown only while something is spoken; stops it as the user's own stop, so
// an unasked read-out counts as cut off.
class StopTalkingButton : public QWidget {
  Q_OBJECT

 public:
  StopTalkingButton(const Theme& theme, VoiceRouter& voice, bool compact, QWidget* parent = nullptr);
  QAbstractButton* button() const { return _button; }

 private:
  void follow();

  VoiceRouter& _voice;
  QAbstractButton* _button;
};

}  // namespace mp
