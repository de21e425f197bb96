#pragma once

#include "core/voice/voice_option.h"
#include "ui/theme/theme.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace mp {

// A run of voice cards that wraps onto further lines, 8 px apart, drawn and
// handled by this one widget: a tap or Space/Enter chooses the card's voice,
// its play button or P previews it while unlocked, a tooltip tells why the
// play button is off, Tab and Shift+Tab walk card by card, and assistive
// technology reads each card by its voice's name and description. The run asks
// for the height its lines need at its width, as a scroll area around the page
// does not pass height-for-width down. Its voices are fixed; a new list is a
// new run.
class VoiceCardRun : public QWidget {
  Q_OBJECT

 public:
  using Act = std::function<void(const VoiceOption&)>;

  VoiceCardRun(const Theme& theme, QList<VoiceOption> voices, QIcon playIcon, Act onTap, Act onPlay,
               QWidget* parent = nullptr);

  const QList<VoiceOption>& voices() const { return _voices; }
  int count() const { return int(_voices.size()); }
  int indexOf(const QString& key) const { return int(_keys.indexOf(key)); }

  // Repaints only when the choice or the lock changed.
  void setValues(const QString& chosenKey, bool unlocked);
  // 190 px cards, or each card a whole line (a narrow window).
  void setFullWidth(bool full);

  int chosenCard() const { return _chosen; }
  bool unlocked() const { return _unlocked; }
  // The card the keyboard is on while the run has focus, else -1.
  int focusedCard() const;
  QRect cardRect(int index) const;
  // The card at `at`, or -1 between and beyond the cards.
  int cardAt(const QPoint& at) const;
  void tap(int index);
  void play(int index);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  int cardWidth(int width) const;
  int perLine(int width) const;
  void fitHeight();
  void setCurrent(int index);
  void tellFocus();

  const Theme& _theme;
  QList<VoiceOption> _voices;
  QStringList _keys;
  QIcon _playIcon;
  Act _onTap;
  Act _onPlay;
  int _chosen = -1;
  bool _unlocked = true;
  bool _set = false;
  bool _full = false;
  int _current = 0;   // the keyboard's card
  int _pressed = -1;  // the card a press began on
};

}  // namespace mp
