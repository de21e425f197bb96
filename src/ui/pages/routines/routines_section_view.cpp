/*
 * Draws the routines section from a snapshot of the app state. The constructor builds the heading,
 * the text line and the card box once, and refresh then fills, shows or hides them and matches the
 * cards to the snapshot. Taps leave through the hooks, while presentChanged tells the host when
 * the section appears or disappears.
 */
#include "ui/pages/routines/routines_section_view.h"

#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/watch_state.h"
#include "ui/pages/routines/routine_card.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

RoutinesSection::RoutinesSection(const ViewContext& context, RoutinesSectionHooks hooks, QWidget* parent)
    : ReactiveView(parent), _context(context), _hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("routinesSection"));
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* week = new QPushButton(QStringLiteral("Your week"));
  week->setObjectName(QStringLiteral("routinesWeek"));
  week->setProperty("kind", QStringLiteral("text"));
  week->setIcon(materialIcon(QStringLiteral("date_range"), qcolor(t.colors.primary), 15));
  week->setIconSize(QSize(15, 15));
  week->setFont(themeFont(t, 12.5, 600));
  connect(week, &QPushButton::clicked, this, [this] {
    // A hook may be left unset, and calling an empty std::function throws, so both hooks are
    // tested before use.
    if (_hooks.openWeek) _hooks.openWeek();
  });
  _label = new SectionLabel(t, QStringLiteral("Routines"), week, std::nullopt, this);
  _label->setObjectName(QStringLiteral("routinesSection.label"));
  column->addWidget(_label);

  _allDone = new QLabel(this);
  _allDone->setObjectName(QStringLiteral("routinesSection.allDone"));
  _allDone->setFont(themeFont(t, 13, 400));
  _allDone->setStyleSheet(QStringLiteral("color: %1; padding: 4px 4px 8px 4px;").arg(cssColor(t.colors.muted)));
  column->addWidget(_allDone);

  _box = new QWidget(this);
  _box->setObjectName(QStringLiteral("routinesSection.cards"));
  auto* cards = new QVBoxLayout(_box);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(10);
  _cards = std::make_unique<KeyedChildren>(cards);
  column->addWidget(_box);
  // Height the host gives beyond the cards stays under them.
  column->addStretch(1);
  // All three parts stay hidden until refresh has something to show. The cast gives the list one
  // element type, since _allDone is a QLabel pointer and the other two are QWidget pointers.
  for (QWidget* w : {_label, static_cast<QWidget*>(_allDone), _box}) w->hide();
  // refresh uses all the widgets above, so watching starts once they exist.
  watchAppState(this, *_context.state);
}

RoutinesSection::~RoutinesSection() = default;

void RoutinesSection::refresh() {
  RoutinesSectionSnapshot s = routinesSectionSnapshot(*_context.state);
  // Read before _snapshot is replaced below, as the old value is needed to notice a change.
  const bool was = _snapshot.present;
  _label->setVisible(s.present);
  setPlainText(_allDone, s.emptyLine);
  _allDone->setVisible(s.present && !s.emptyLine.isEmpty());
  _box->setVisible(s.present && !s.cards.isEmpty());

  // Every refresh runs begin, one keep per routine, then end. The key holds the routine's id, so a
  // card follows its routine when the order changes.
  _cards->begin();
  for (const RoutineCardSnapshot& card : s.cards) {
    auto* view = _cards->keep<RoutineCard>(QStringLiteral("routine-") + card.id, [&] {
      return new RoutineCard(_context, {.onTap = [this](const QString& id) {
                                          if (_hooks.openRoutine) _hooks.openRoutine(id);
                                        }},
                             _box);
    });
    // Runs for new and kept cards alike, so a kept card also gets the current data.
    view->setCard(card);
  }
  _cards->end();
  _snapshot = std::move(s);
  // Emitted last and only when the value flips, so a slot that calls snapshot() already sees the
  // new state.
  if (was != _snapshot.present) emit presentChanged(_snapshot.present);
}

}  // namespace mp
