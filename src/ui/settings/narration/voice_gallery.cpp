/*
 * Shows one provider's heading and its voices in groups, and keeps them up to date through
 * setValues. That call updates the lock note, rebuilds the groups only if the keys or their order
 * changed, then passes the choice and the lock to each run. The runs are children of the _groups
 * widget, while _runs and _cards only point into them, so all three must be replaced together.
 */
#include "ui/settings/narration/voice_gallery.h"

#include "ui/kit/muted_label.h"
#include "ui/settings/narration/voice_card.h"
#include "ui/settings/narration/voice_card_run.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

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

// The handle points into a run that the next rebuild deletes, so look it up again after setValues
// instead of keeping it.
std::optional<VoiceCard> VoiceGallery::card(const QString& key) const {
  const auto found = _cards.constFind(key);
  if (found == _cards.cend()) return std::nullopt;
  return *found;
}

QList<VoiceCard> VoiceGallery::cards() const {
  QList<VoiceCard> out;
  out.reserve(_keys.size());
  // The hash has no order of its own, so the walk follows _keys; a key that no group contained is
  // left out.
  for (const QString& key : _keys)
    if (const auto found = _cards.constFind(key); found != _cards.cend()) out.append(*found);
  return out;
}

void VoiceGallery::setValues(const QList<VoiceOption>& voices, bool unlocked, const QString& chosenKey) {
  const VoiceGallerySnapshot g = voiceGallerySnapshot(_provider, {}, unlocked, voices);
  _lockNote->setText(g.lockNote);
  _lockNote->setVisible(!g.lockNote.isEmpty());
  QStringList keys;
  keys.reserve(voices.size());
  for (const VoiceOption& v : voices) keys.append(v.key());
  // The test for _groups makes the first call build even with an empty list, when both key lists
  // are empty and equal.
  if (keys != _keys || !_groups) {
    _keys = keys;
    rebuild(g.groups);
  }
  // This comes after the rebuild because new runs start without a choice. A run that lacks the
  // chosen key shows none selected, so the choice moves correctly between groups.
  for (VoiceCardRun* run : std::as_const(_runs)) run->setValues(chosenKey, unlocked);
}

void VoiceGallery::rebuild(const QList<VoiceGroupSnapshot>& groups) {
  // Deleting the container also deletes its labels and runs and takes it out of the layout. The
  // pointers in _runs and _cards dangle from here until the two clears below.
  if (_groups) delete _groups;
  _runs.clear();
  _cards.clear();
  _groups = new QWidget(this);
  auto* column = new QVBoxLayout(_groups);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  for (const VoiceGroupSnapshot& group : groups) {
    QLabel* name = makeMutedLabel(_theme, _theme.text.bodySmall.size, _groups);
    name->setText(group.name);
    column->addWidget(name);
    auto* run = new VoiceCardRun(_theme, group.voices, _playIcon, _onTap, _onPlay, _groups);
    run->setObjectName(group.name);
    for (int i = 0; i < run->count(); ++i) _cards.insert(run->voices().at(i).key(), VoiceCard(run, i));
    _runs.append(run);
    column->addWidget(run);
  }
  _column->addWidget(_groups);
  // New runs start with fixed-width cards, so the current mode has to be applied to them again.
  fitCards();
}

void VoiceGallery::setFullWidthCards(bool full) {
  if (full == _fullWidth) return;
  // The flag is kept even when there are no runs yet; rebuild applies it later.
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
