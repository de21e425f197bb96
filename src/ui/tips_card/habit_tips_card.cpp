/*
 * Draws a card of suggestions drawn from the user's habits and lets the user act on them. The
 * constructor lays out the fixed widgets once and connects their signals; refresh() then takes one
 * snapshot of the settings, the habit data and the card's own _state, and fills every part from
 * it. Handlers change one of those three sources instead of the labels, and the next refresh shows
 * the result. The first time the card is shown, it may also ask for the remote device list.
 */
#include "ui/tips_card/habit_tips_card.h"

#include "core/habits/habits.h"
#include "core/state/app_state.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/tips_card/tip_tile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {
// The top byte is the alpha, since qcolor reads the value as AARRGGBB: fully opaque, with red 52,
// green 199 and blue 89.
constexpr Argb kDoneGreen = 0xFF34C759;

QLabel* iconLabel(QWidget* parent, const QString& icon, Argb color, int size) {
  auto* label = new QLabel(parent);
  label->setPixmap(materialIcon(icon, qcolor(color), size).pixmap(size, size));
  return label;
}
}  // namespace

HabitTipsCard::HabitTipsCard(const ViewContext& context, AdviceSource advice, DeviceListRefresh remote,
                             QWidget* parent)
    : ReactiveView(parent), _context(context), _advice(std::move(advice)), _remote(std::move(remote)) {
  setObjectName(QStringLiteral("tipsCard"));
  const Theme& t = *context.theme;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame(this);
  card->setProperty("card", true);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 16, 18, 12);
  column->setSpacing(10);

  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  heading->addWidget(iconLabel(card, QStringLiteral("auto_awesome"), t.colors.primary, 20));
  auto* title = new QLabel(QStringLiteral("Suggested for you"), card);
  title->setFont(themeFont(t, 16, 700));
  heading->addWidget(title);
  heading->addStretch(1);
  column->addLayout(heading);

  _line = makeMutedLabel(t, 13, card);
  _line->setObjectName(QStringLiteral("line"));
  column->addWidget(_line);

  // Icon and text sit in a widget of their own, not a bare layout, so that refresh() can hide both
  // with one call.
  _done = new QWidget(card);
  auto* done = new QHBoxLayout(_done);
  done->setContentsMargins(0, 0, 0, 0);
  done->setSpacing(6);
  done->addWidget(iconLabel(_done, QStringLiteral("check_circle"), kDoneGreen, 18));
  _doneText = new QLabel(_done);
  _doneText->setObjectName(QStringLiteral("done"));
  _doneText->setFont(themeFont(t, 13.5, 600));
  done->addWidget(_doneText, 1);
  column->addWidget(_done);

  _tiles = new QVBoxLayout;
  _tiles->setSpacing(8);
  column->addLayout(_tiles);

  _noticedButton = new QPushButton(QStringLiteral("What it's noticed"), card);
  _noticedButton->setObjectName(QStringLiteral("noticedButton"));
  _noticedButton->setProperty("kind", QStringLiteral("text"));
  column->addWidget(_noticedButton, 0, Qt::AlignLeft);
  _noticed = new QLabel(card);
  _noticed->setObjectName(QStringLiteral("noticed"));
  _noticed->setWordWrap(true);
  _noticed->setFont(themeFont(t, 13, 400));
  column->addWidget(_noticed);

  auto* line = new QFrame(card);
  line->setProperty("divider", true);
  column->addWidget(line);
  _learn = new SwitchTile(t, card);
  _learn->setObjectName(QStringLiteral("learn"));
  column->addWidget(_learn);
  _forget = new QPushButton(QStringLiteral("Forget what it learned"), card);
  _forget->setObjectName(QStringLiteral("forget"));
  _forget->setProperty("kind", QStringLiteral("text"));
  column->addWidget(_forget, 0, Qt::AlignLeft);

  connect(_noticedButton, &QPushButton::clicked, this, [this] {
    _state.noticedOpen = !_state.noticedOpen;
    markDirty();
  });
  connect(_learn, &SwitchTile::toggled, this,
          [this](bool on) { _context.state->updateSettings([on](Settings& s) { s.learnHabits = on; }); });
  // The confirmation is cleared before forget(), so a refresh set off by the habits' change signal
  // no longer finds the old title. markDirty() covers _state, which neither watcher below sees.
  connect(_forget, &QPushButton::clicked, this, [this] {
    _state.lastApplied.reset();
    _context.state->habits->forget();
    markDirty();
  });
  // The snapshot reads both the settings and the habit data, so both are watched. The learning
  // switch and a tile's "No thanks" have no markDirty() of their own and depend on this.
  watchAppState(this, *context.state);
  watch(context.state->habits.get(), &Habits::changed);
}

// A widget can be shown many times, but the list is asked for at most once. The flag is set before
// the request starts, so showing the card again while it is still running does not start a second
// one. Both functions are tested first because calling an empty std::function throws; in that case
// the flag stays false. When the request completes, the card is marked dirty so that the advice is
// worked out again.
void HabitTipsCard::showEvent(QShowEvent* event) {
  ReactiveView::showEvent(event);
  if (_askedRemote || !_remote.loaded || !_remote.refresh) return;
  _askedRemote = true;
  if (!_remote.loaded())
    runGuarded(this, _remote.refresh(), [this] { markDirty(); }, QStringLiteral("device list refresh failed"));
}

void HabitTipsCard::refresh() {
  const AppState& state = *_context.state;
  const TipsCardSnapshot s = tipsCardSnapshot(
      state.settings(), state.habits->data(), [&] { return _advice(state); }, _state);
  const Theme& t = *_context.theme;
  setPlainText(_line, s.line);
  setPlainText(_doneText, s.done);
  _done->setVisible(!s.done.isEmpty());

  // takeAt hands over the layout item but deletes neither it nor its widget, so both are deleted
  // here. Index 0 is right each time, as the remaining items move up, and null ends the loop.
  while (QLayoutItem* item = _tiles->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Each handler keeps its own copy of the tip or its id, because the snapshot is gone once
  // refresh() returns while the tile lives on.
  for (const Tip& tip : s.tips) {
    auto* tile = new TipTile(
        t, tip, [this, tip] { apply(tip); }, [this, id = tip.id] { _context.state->habits->sayNo(id); });
    _tiles->addWidget(tile);
  }

  _noticedButton->setVisible(!s.noticed.isEmpty());
  _noticedButton->setIcon(materialIcon(s.noticedOpen ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                       qcolor(t.colors.primary), 18));
  QStringList lines;
  for (const QString& n : s.noticed) lines << QStringLiteral("•  ") + n;
  setPlainText(_noticed, lines.join(QLatin1Char('\n')));
  // The open flag outlives an empty list: with noticedOpen true and no notes, the button and the
  // text are both hidden, and the text is open again when notes return.
  _noticed->setVisible(s.noticedOpen && !s.noticed.isEmpty());

  _learn->setValues(QStringLiteral("Learn from how I use Mirel Pindle"),
                    QStringLiteral("Stays on this device. Keeps the last 60 days."), s.learning);
  _forget->setVisible(s.canForget);
}

// Remembers the title for the "Done: " line after the settings have been changed. lastApplied
// belongs to the card and not to the app state, hence the explicit markDirty().
void HabitTipsCard::apply(const Tip& tip) {
  _context.state->updateSettings(tip.apply);
  _state.lastApplied = tip.title;
  markDirty();
}

}  // namespace mp
