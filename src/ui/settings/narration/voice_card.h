#pragma once

#include "core/voice/voice_option.h"
#include "ui/theme/theme.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace mp {

// One voice of the picker: its name in bold (a small lock while its provider
// is locked), its description in one muted line and a play button at the
// right. Tapping the card (or Space/Enter on it) chooses the voice, locked or
// not; the play button (or P on the card) previews it and is off while
// locked. Drawn by itself, play button included, so a gallery of hundreds of
// voices stays cheap to build.
class VoiceCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 58;

  VoiceCard(const Theme& theme, VoiceOption voice, const QIcon& playIcon, std::function<void(const VoiceOption&)> onTap,
            std::function<void(const VoiceOption&)> onPlay, QWidget* parent = nullptr);

  void setValues(bool selected, bool unlocked);
  const VoiceOption& voice() const { return _voice; }
  bool selected() const { return _selected; }
  bool canPlay() const { return _unlocked; }
  // The play button's tooltip: "Preview", or why it is off.
  QString playTip() const;
  QRect playRect() const;

  // The width the card asks for: 190, or a whole line in a narrow window.
  void setWidthHint(int width);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  const Theme& _theme;
  VoiceOption _voice;
  std::function<void(const VoiceOption&)> _onTap;
  std::function<void(const VoiceOption&)> _onPlay;
  QIcon _playIcon;
  bool _selected = false;
  bool _unlocked = true;
  bool _set = false;
  int _widthHint = kWidth;
};

}  // namespace mp
