#include "ui/settings/narration/voice_gallery.h"

#include "ui/kit/muted_label.h"
#include "ui/settings/narration/voice_card.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/settings/narration/wrapping_run.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

// A run of cards that, in a narrow window, gives each card a whole line.
class VoiceCardRun : public WrappingRun {
 public:
  explicit VoiceCardRun(QWidget* parent) : WrappingRun(8, 8, parent) {}

  void setFullWidth(bool full) {
    _full = full;
    fitItems();
    fitHeight();
  }

 protected:
  void fitItems() override {
    const int cardWidth = _full ? std::max(120, width()) : VoiceCard::kWidth;
    for (VoiceCard* card : findChildren<VoiceCard*>(Qt::FindDirectChildrenOnly)) card->setWidthHint(cardWidth);
  }

 private:
  bool _full = false;
};

VoiceGallery::VoiceGallery(const Theme& theme, QString provider, QString title,
                           std::function<void(const VoiceOption&)> onTap,
                           std::function<void(const VoiceOption&)> onPlay, QWidget* parent)
    : QWidget(parent),
      _theme(theme),
      _provider(std::move(provider)),
      _onTap(std::move(onTap)),
      _onPlay(std::move(onPlay)),
      _playIcon(materialIcon(QStringLiteral("play_arrow"), qcolor(theme.colors.primary), 20)) {
  setObjectName(_provider);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(16, 10, 16, 10);
  _column->setSpacing(6);
  auto* heading = new QBoxLayout(QBoxLayout::LeftToRight);
  heading->setSpacing(8);
  _heading = heading;
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("galleryTitle"));
  titleLabel->setTextFormat(Qt::PlainText);
  titleLabel->setFont(themeFont(theme, theme.text.titleSmall.size, 700));
  titleLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);  // whole; the note wraps beside it
  heading->addWidget(titleLabel);
  _lockNote = makeMutedLabel(theme, theme.text.bodySmall.size, this);
  _lockNote->setObjectName(QStringLiteral("lockNote"));
  _lockNote->setWordWrap(true);
  heading->addWidget(_lockNote, 1);
  heading->addStretch(0);
  _column->addLayout(heading);
}

QList<VoiceCard*> VoiceGallery::cards() const {
  QList<VoiceCard*> out;
  for (const QString& key : _keys)
    if (VoiceCard* c = _cards.value(key)) out.append(c);
  return out;
}

void VoiceGallery::setValues(const QList<VoiceOption>& voices, bool unlocked, const QString& chosenKey) {
  const VoiceGallerySnapshot g = voiceGallerySnapshot(_provider, {}, unlocked, voices);
  _lockNote->setText(g.lockNote);
  _lockNote->setVisible(!g.lockNote.isEmpty());
  QStringList keys;
  keys.reserve(voices.size());
  for (const VoiceOption& v : voices) keys.append(v.key());
  if (keys != _keys || !_groups) {
    _keys = keys;
    rebuild(voices, unlocked);
  }
  for (VoiceCard* card : std::as_const(_cards)) card->setValues(card->voice().key() == chosenKey, unlocked);
}

void VoiceGallery::rebuild(const QList<VoiceOption>& voices, bool unlocked) {
  if (_groups) delete _groups;
  _cards.clear();
  _runs.clear();
  _groups = new QWidget(this);
  auto* column = new QVBoxLayout(_groups);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  const VoiceGallerySnapshot g = voiceGallerySnapshot(_provider, {}, unlocked, voices);
  for (const VoiceGroupSnapshot& group : g.groups) {
    QLabel* name = makeMutedLabel(_theme, _theme.text.bodySmall.size, _groups);
    name->setText(group.name);
    column->addWidget(name);
    auto* run = new VoiceCardRun(_groups);
    run->setObjectName(group.name);
    for (const VoiceOption& v : group.voices) {
      auto* card = new VoiceCard(_theme, v, _playIcon, _onTap, _onPlay, run);
      card->setObjectName(v.key());
      run->layout()->addWidget(card);
      _cards.insert(v.key(), card);
    }
    _runs.append(run);
    column->addWidget(run);
  }
  _column->addWidget(_groups);
  fitCards();
}

void VoiceGallery::setFullWidthCards(bool full) {
  if (full == _fullWidth) return;
  _fullWidth = full;
  // A narrow window puts the unlock note under the title.
  _heading->setDirection(full ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  _heading->setSpacing(full ? 0 : 8);
  fitCards();
}

void VoiceGallery::fitCards() {
  for (VoiceCardRun* run : std::as_const(_runs)) run->setFullWidth(_fullWidth);
}

}  // namespace mp
