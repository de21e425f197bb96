#pragma once

#include "core/voice/voice_option.h"
#include "ui/theme/theme.h"

#include <QIcon>
#include <QRect>

class QPainter;

namespace mp {

class VoiceCardRun;

// One voice of the picker: its name in bold (a small lock while its provider
// is locked), its description in one muted line and a play button at the
// right. Tapping the card (or Space/Enter on it) chooses the voice, locked or
// not; the play button (or P on the card) previews it and is off while
// locked. The run of cards it belongs to draws it and takes its input, so a
// gallery of hundreds of voices is a handful of widgets; this is a handle to
// one card of a run, valid while the run lives.
class VoiceCard {
 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 58;

  VoiceCard(VoiceCardRun* run, int index) : _run(run), _index(index) {}

  VoiceCardRun* run() const { return _run; }
  int index() const { return _index; }
  const VoiceOption& voice() const;
  bool selected() const;
  bool canPlay() const;
  // The play button's tooltip: "Preview", or why it is off.
  QString playTip() const;
  // Where the card and its play button are, in the run's coordinates.
  QRect rect() const;
  QRect playRect() const;
  // The keyboard is on this card.
  bool hasFocus() const;

 private:
  VoiceCardRun* _run;
  int _index;
};

// Where the play button sits in a card drawn at `card`.
QRect voiceCardPlayRect(const QRect& card);

// How one card is drawn.
struct VoiceCardLook {
  bool selected = false;
  bool unlocked = true;
  bool focused = false;
};
// The fonts every card draws with, made once per paint.
struct VoiceCardFonts {
  QFont name;
  QFont small;
};
VoiceCardFonts voiceCardFonts(const Theme& theme);
// Draws `voice`'s card into `card`.
void paintVoiceCard(QPainter& p, const Theme& theme, const VoiceCardFonts& fonts, const QRect& card,
                    const VoiceOption& voice, const QIcon& playIcon, VoiceCardLook look);

}  // namespace mp
