#pragma once

#include "core/voice/voice_option.h"
#include "ui/settings/narration/voice_card.h"
#include "ui/theme/theme.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mp {

class VoiceCardRun;
struct VoiceGroupSnapshot;

// One provider's voices in the picker: the heading (with how to unlock while
// locked), then "Female", "Male" and "Special", each a wrapping run of cards.
// The cards are made when the list of voices changes and otherwise refreshed
// in place: a new choice or a lock only repaints them. Each group's cards are
// one run that draws them all.
class VoiceGallery : public QWidget {
  Q_OBJECT

 public:
  VoiceGallery(const Theme& theme, QString provider, QString title, std::function<void(const VoiceOption&)> onTap,
               std::function<void(const VoiceOption&)> onPlay, QWidget* parent = nullptr);

  void setValues(const QList<VoiceOption>& voices, bool unlocked, const QString& chosenKey);
  // 190 px in a window of 600 or more, else the gallery's full width.
  void setFullWidthCards(bool full);

  const QString& provider() const { return _provider; }
  std::optional<VoiceCard> card(const QString& key) const;
  // Every card, in the order of the voices given.
  QList<VoiceCard> cards() const;
  QLabel* lockNote() const { return _lockNote; }

 private:
  void rebuild(const QList<VoiceGroupSnapshot>& groups);
  void fitCards();

  const Theme& _theme;
  QString _provider;
  std::function<void(const VoiceOption&)> _onTap;
  std::function<void(const VoiceOption&)> _onPlay;
  QIcon _playIcon;
  QVBoxLayout* _column;
  QBoxLayout* _heading;
  QLabel* _lockNote;
  QWidget* _groups = nullptr;
  QStringList _keys;  // the voices' keys in order, as last built
  QList<VoiceCardRun*> _runs;
  QHash<QString, VoiceCard> _cards;
  bool _fullWidth = false;
};

}  // namespace mp
