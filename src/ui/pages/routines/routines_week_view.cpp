/*
 * Shows the coming week of routines as a page inside a full-window form. refresh takes a snapshot
 * and passes each day to a RoutineWeekDayBlock, which passes each card to a RoutineWeekTile; days
 * and tiles are matched by key, so existing widgets are updated in place. A tap travels back up as
 * a routine id to openRoutine. The add buttons all start the template sheet. State changes cause a
 * redraw, and so does a resize across the width limit for the add button.
 */
#include "ui/pages/routines/routines_week_view.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/empty_placeholders.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/tappable.h"
#include "ui/kit/watch_state.h"
#include "ui/openers/openers.h"
#include "ui/pages/routines/routine_templates_sheet.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// One routine on a day: its icon, title, line and a chevron.
class RoutineWeekTile : public Tappable {
 public:
  RoutineWeekTile(const Theme& t, std::function<void()> onTap, QWidget* parent) : Tappable(std::move(onTap), parent) {
    setLook(t.colors.surface, t.colors.hairline, t.measures.cardRadius, withOpacity(t.colors.text, 0.05));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    _icon = new QLabel(this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new ElidedLabel(QString(), this);
    _title->setObjectName(QStringLiteral("weekTile.title"));
    _title->setFont(themeFont(t, 14.5, 600));
    _title->setColor(qcolor(t.colors.text));
    _line = new ElidedLabel(QString(), this);
    _line->setObjectName(QStringLiteral("weekTile.line"));
    _line->setFont(themeFont(t, 12.5, 400));
    _line->setColor(qcolor(t.colors.muted));
    texts->addWidget(_title);
    texts->addWidget(_line);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(materialIcon(QStringLiteral("chevron_right"), qcolor(t.colors.muted), 22).pixmap(22, 22));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
  }

  void setCard(const RoutineWeekCard& card) {
    // An unchanged card leaves the icon and texts alone. _shown is empty at first, so the first
    // call does fill the tile.
    if (_shown && *_shown == card) return;
    _icon->setPixmap(materialIcon(QStringLiteral("event_repeat"), qcolor(card.color), 22).pixmap(22, 22));
    _title->setText(card.title);
    _line->setText(card.subtitle);
    // Without a subtitle the line is hidden, so the title is centred alone in the row.
    _line->setVisible(!card.subtitle.isEmpty());
    setAccessibleName(card.title);
    _shown = card;
  }

 private:
  QLabel* _icon;
  ElidedLabel* _title;
  ElidedLabel* _line;
  std::optional<RoutineWeekCard> _shown;
};

// One day: its caption, then its routines or "Rest day".
class RoutineWeekDayBlock : public QWidget {
 public:
  // Theme and callback are stored because labels and tiles are also created later, in setDay.
  RoutineWeekDayBlock(const Theme& t, std::function<void(const QString&)> open, QWidget* parent)
      : QWidget(parent), _theme(t), _open(std::move(open)) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 4);
    _column->setSpacing(8);
    _rest = new QLabel(QStringLiteral("Rest day"), this);
    _rest->setObjectName(QStringLiteral("restDay"));
    _rest->setFont(themeFont(t, 13, 400));
    _rest->setStyleSheet(QStringLiteral("color: %1; padding: 2px 4px;").arg(cssColor(t.colors.muted)));
    _column->addWidget(_rest);
    auto* cards = new QWidget(this);
    _cardsBox = cards;
    _cards = std::make_unique<KeyedChildren>(columnOf(cards, 8));
    _column->addWidget(cards);
  }

  void setDay(const RoutineWeekDay& day) {
    // The label gets its caption at construction, so a new caption means a new label. The first
    // call comes here with _label null, which delete accepts. Later the caption changes when the
    // date does, because the block's key is only an offset from today.
    if (!_label || day.caption != _caption) {
      delete _label;
      _label = new SectionLabel(_theme, day.caption, nullptr, std::nullopt, this);
      // Position 0 keeps a replaced caption above the rest line and the cards.
      _column->insertWidget(0, _label);
      _caption = day.caption;
    }
    _rest->setVisible(day.cards.isEmpty());
    _cardsBox->setVisible(!day.cards.isEmpty());
    _cards->begin();
    for (const RoutineWeekCard& card : day.cards) {
      // The tap handler keeps the id from the tile's creation. That stays right for a reused tile,
      // because the id is part of the key.
      Tappable* tile = _cards->keep<Tappable>(
          card.key, [&] { return new RoutineWeekTile(_theme, [this, id = card.id] { _open(id); }, _cardsBox); });
      // The factory above creates nothing but RoutineWeekTile for this container, which is what
      // makes the downcast valid.
      static_cast<RoutineWeekTile*>(tile)->setCard(card);
    }
    _cards->end();
  }

 private:
  Theme _theme;
  std::function<void(const QString&)> _open;
  QVBoxLayout* _column;
  QWidget* _label = nullptr;
  QString _caption;
  QLabel* _rest;
  QWidget* _cardsBox;
  std::unique_ptr<KeyedChildren> _cards;
};

}  // namespace

// The form comes first, since the page's constructor adds its buttons to the form's header. The
// first draw is requested only after the page has become the form's body.
RoutinesWeekPage* RoutinesWeekPage::open(const ViewContext& context, Openers& openers, QWidget* over) {
  auto* form = new FullWindowForm(over, *context.theme, QStringLiteral("Your routines"));
  form->hideFooter();
  auto* page = new RoutinesWeekPage(context, openers, form);
  form->setBody(page);
  page->refreshIfDirty();
  return page;
}

RoutinesWeekPage::RoutinesWeekPage(const ViewContext& context, Openers& openers, FullWindowForm* form)
    : _context(context), _openers(openers), _form(form) {
  setObjectName(QStringLiteral("routinesWeekPage"));
  const Theme& t = *_context.theme;
  // Both forms of the add button are created here, and refresh shows one of them according to the
  // window width.
  _addIcon = _form->addHeaderButton(QStringLiteral("add"), QStringLiteral("Add a routine"), QStringLiteral("addRoutine"));
  _addText = _form->addHeaderTextButton(QStringLiteral("add"), QStringLiteral("Add a routine"),
                                        QStringLiteral("addRoutineText"));
  for (QPushButton* add : {_addIcon, _addText}) connect(add, &QPushButton::clicked, this, [this] { addRoutine(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 4, 16, 20);
  column->setSpacing(0);

  // _empty and _list both take the full stretch, but refresh shows only one at a time, so the
  // visible one fills the page.
  _empty = new QWidget(this);
  auto* empty = columnOf(_empty, 8);
  // One part of stretch above and two below place the hint and button a third of the way down the
  // free space.
  empty->addStretch(1);
  // Centred by stretches, not alignment: an aligned hint would get the narrow width of its wrapped text.
  auto* hint = new QHBoxLayout;
  // The stretches of 1, 10 and 1 give the hint ten twelfths of the row: about 500 pixels of 600.
  hint->addStretch(1);
  hint->addWidget(new EmptyHint(t, QStringLiteral("event_repeat"), QStringLiteral("No routines yet"),
                                QStringLiteral("A morning routine, a weekly gym plan, a Sunday reset…"), _empty),
                  10);
  hint->addStretch(1);
  empty->addLayout(hint);
  auto* first = new QPushButton(QStringLiteral("Add a routine"), _empty);
  first->setObjectName(QStringLiteral("addFirstRoutine"));
  first->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 18));
  connect(first, &QPushButton::clicked, this, [this] { addRoutine(); });
  empty->addWidget(first, 0, Qt::AlignHCenter);
  empty->addStretch(2);
  column->addWidget(_empty, 1);

  _list = new QWidget(this);
  auto* list = columnOf(_list, 6);
  auto* days = new QWidget(_list);
  _days = std::make_unique<KeyedChildren>(columnOf(days, 6));
  list->addWidget(days);
  // Takes up the spare height, so a short week stays at the top without its blocks being pulled
  // apart.
  list->addStretch(1);
  column->addWidget(_list, 1);
  watchAppState(this, *_context.state);
}

// Measures the widget under the form and not this page. refresh and resizeEvent both use it, so
// they compare the same width with the limit.
int RoutinesWeekPage::windowWidth() const { return _form->parentWidget()->width(); }

void RoutinesWeekPage::addRoutine() {
  // Starts the coroutine and returns without waiting for the choice. The sheet is given the form's
  // parent, so its check for a vanished widget follows that one and not this page.
  spawn(showRoutineTemplates(_context, _openers, _form->parentWidget()), QStringLiteral("routine templates"));
}

void RoutinesWeekPage::openRoutine(const QString& id) {
  // The routine is looked up at the time of the tap, so the editor gets the current record. If the
  // id is no longer found, the tap does nothing.
  if (const ReminderPtr r = reads::reminderById(*_context.state, id))
    _openers.openReminderEditor(_form->parentWidget(), r, false);
}

void RoutinesWeekPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // Only crossing the limit needs a redraw: going from 500 to 479 does, from 500 to 490 does not.
  // Before the first draw _snapshot holds just defaults, so _drawn rules out a comparison with
  // them.
  if (_drawn && (windowWidth() < kRoutinesWeekTextAddWidth) != _snapshot.iconAdd) markDirty();
}

void RoutinesWeekPage::refresh() {
  // A closed form can still receive a refresh while its objects exist, so the work stops here.
  if (_form->isClosed()) return;
  RoutinesWeekSnapshot s = routinesWeekSnapshot(*_context.state, now(), windowWidth());
  _addIcon->setVisible(s.iconAdd);
  _addText->setVisible(!s.iconAdd);
  _empty->setVisible(s.empty);
  _list->setVisible(!s.empty);
  // Without any routine the snapshot has no days, so this pass keeps no block.
  _days->begin();
  for (const RoutineWeekDay& day : s.days) {
    auto* block = _days->keep<QWidget>(day.key, [&] {
      return new RoutineWeekDayBlock(*_context.theme, [this](const QString& id) { openRoutine(id); }, _list);
    });
    // As with the tiles, this container's factory makes only RoutineWeekDayBlock, so the cast
    // holds.
    static_cast<RoutineWeekDayBlock*>(block)->setDay(day);
  }
  _days->end();
  // Stored after the loop because s is moved from here. resizeEvent later compares the width with
  // this iconAdd.
  _snapshot = std::move(s);
  _drawn = true;
}

}  // namespace mp
