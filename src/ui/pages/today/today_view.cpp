/*
 * Builds the page's fixed frame once, then refills it from a snapshot of the day. refresh() takes
 * a new TodaySnapshot from the state and the clock, and hands its parts to the header, the day
 * card, the chips and the two section columns. A resize works from the stored snapshot, so a new
 * width changes the layout without reading the state again. Rows of long sections are built apart
 * from that: buildNearViewport() adds them in steps through the event loop, and scrolling,
 * resizing and each refresh start it again.
 */
#include "ui/pages/today/today_view.h"

#include "core/records/calendar_event.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/empty_placeholders.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/kit/shortcut_chip.h"
#include "ui/kit/state_reads.h"
#include "ui/openers/openers.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/routines/routines_section_view.h"
#include "ui/pages/shopping/shopping_section_view.h"
#include "ui/pages/today/today_day_card.h"
#include "ui/pages/today/today_header.h"
#include "ui/pages/today/today_section_view.h"
#include "ui/phone/phone_sections.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace mp {

namespace {

// Opaque ARGB accents for the routines and medications chips; the shopping chip is given none.
constexpr Argb kRoutines = 0xFF2EC4A6;
constexpr Argb kMedications = 0xFFFF6B9A;

}  // namespace

// The two KeyedChildren start on null because their column layouts exist only once makeColumn()
// has run; the constructor's body then replaces them.
TodayPage::TodayPage(PageContext context, QWidget* parent)
    : ReactiveView(parent), _context(std::move(context)), _mainSections(nullptr), _sideSections(nullptr) {
  setObjectName(QStringLiteral("todayPage"));
  const ViewContext& ctx = _context.view;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea;
  _scroll->setObjectName(QStringLiteral("todayScroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, which is what lets equal margins centre the body in
  // applyWidth().
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  makeSeeThrough(_scroll);
  outer->addWidget(_scroll);

  // The scrolled content: the page's body at its reading width, top centre.
  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(0, 0, 0, 0);
  _body = new QWidget;
  _body->setObjectName(QStringLiteral("todayBody"));
  _centre = centre;
  centre->addWidget(_body);
  _bodyLayout = new QVBoxLayout(_body);
  _bodyLayout->setSpacing(16);
  // The two blocks above the header have no size here: no spacing around them.
  auto* top = new QWidget;
  auto* topColumn = new QVBoxLayout(top);
  topColumn->setContentsMargins(0, 0, 0, 0);
  topColumn->setSpacing(0);
  topColumn->addWidget(new SetupBanner);
  topColumn->addWidget(new WebWelcome);
  _header = new TodayHeader(ctx);
  topColumn->addWidget(_header);
  _bodyLayout->addWidget(top);
  _dayCard = new TodayDayCard(*ctx.theme);
  _dayCard->setObjectName(QStringLiteral("dayCard"));
  _bodyLayout->addWidget(_dayCard);
  // The bar lends its reminder by reference, so the editor gets a shared copy that can outlive
  // this call.
  _quickAdd = new QuickAddBar(ctx, {.onMore = [this](const Reminder& r) {
                                      if (_context.openers)
                                        _context.openers->openReminderEditor(this, std::make_shared<Reminder>(r), true);
                                    }});
  _quickAdd->setObjectName(QStringLiteral("todayQuickAdd"));
  _bodyLayout->addWidget(_quickAdd);

  auto* columns = new QWidget;
  columns->setObjectName(QStringLiteral("todayColumns"));
  _columns = new QBoxLayout(QBoxLayout::TopToBottom, columns);
  _columns->setContentsMargins(0, 0, 0, 0);
  auto makeColumn = [](const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Takes up the spare height, so the sections of the shorter of two columns stay packed at the
    // top.
    layout->addStretch(1);
    return w;
  };
  _main = makeColumn(QStringLiteral("todayMain"));
  _side = makeColumn(QStringLiteral("todaySide"));
  _mainSections = KeyedChildren(qobject_cast<QBoxLayout*>(_main->layout()));
  _sideSections = KeyedChildren(qobject_cast<QBoxLayout*>(_side->layout()));
  _columns->addWidget(_main);
  _columns->addWidget(_side);
  _bodyLayout->addWidget(columns);
  _bodyLayout->addStretch(1);
  _scroll->setWidget(content);
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearViewport(); });

  // Every collection shows somewhere on the page (the history through the doses taken).
  watch(ctx.state, &AppState::changed);
  // The snapshot depends on the time as well as on the records: the greeting, the date and the day
  // windows move on even when nothing was changed.
  watch(ctx.state, &AppState::minuteTicked);
}

// Goes by object name, so each section's view must carry its key as its name. Only direct children
// of the columns count: a widget of the same name deeper inside a section is not found by mistake.
TodaySectionView* TodayPage::sectionView(const QString& key) const {
  for (QWidget* column : {_main, _side})
    if (auto* v = column->findChild<TodaySectionView*>(key, Qt::FindDirectChildrenOnly)) return v;
  return nullptr;
}

void TodayPage::openReminder(const QString& id) {
  // Rows may hold copies: the editor gets the stored reminder.
  if (ReminderPtr r = reads::reminderById(*_context.view.state, id); r && _context.openers)
    _context.openers->openReminderEditor(this, r, false);
}

// Looks the id up among the stored events at the time of the tap; an id that is no longer there
// opens nothing.
void TodayPage::openEvent(const QString& id) {
  if (!_context.openers) return;
  for (const CalendarEventPtr& e : _context.view.state->events())
    if (e->id == id) return _context.openers->openEventEditor(this, e, false);
}

void TodayPage::refresh() {
  _snapshot = todaySnapshot(*_context.view.state, now());
  // Must come before applyChips(), which reads the _compact set here.
  applyWidth();
  _header->setTexts(_snapshot.greeting, _snapshot.date, _snapshot.controlsTip);
  _dayCard->setFacts(_snapshot.card, width() >= 760);
  applyChips();
  applySections();
}

// The margins are set on each call, as they change with every pixel; the direction, spacing and
// stretch of the columns change only when the width crosses 600 or 1000.
void TodayPage::applyWidth() {
  const int w = width();
  const bool compact = w < 600;
  const bool wide = w >= 1000;
  // The reading width, centred by equal margins.
  const int readable = wide ? 1360 : 880;
  const QScrollBar* bar = _scroll->verticalScrollBar();
  // A visible scroll bar takes its width from the viewport, so the body is centred in what
  // remains. With 1390 pixels of room and a reading width of 1360, each side gets 15; with less
  // room than the reading width, the margin is 0.
  const int room = w - (bar->isVisible() ? bar->width() : 0);
  const int side = std::max(0, (room - readable) / 2);
  _centre->setContentsMargins(side, 0, side, 0);
  _bodyLayout->setContentsMargins(compact ? QMargins(16, 16, 16, 96) : QMargins(24, 24, 24, 40));
  _header->setCompact(compact);
  // The flag lets the first call through. _compact and _wide both start false, so a first width
  // of, say, 800 would otherwise look unchanged and leave the columns without their spacing.
  if (_widthApplied && compact == _compact && wide == _wide) return;
  _widthApplied = true;
  _compact = compact;
  _wide = wide;
  _columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  _columns->setSpacing(wide ? 24 : 4);
  // Side by side, the columns share the width about 3 to 2. One above the other, a stretch would
  // divide the height instead, so it goes back to 0.
  _columns->setStretch(0, wide ? 3 : 0);
  _columns->setStretch(1, wide ? 2 : 0);
}

void TodayPage::applyChips() {
  const TodayShortcuts& n = _snapshot.shortcuts;
  // Holds everything the row's look depends on: two shopping items and one medication in the
  // compact layout give "2|0|1|1". While it stays equal the chips are kept, so a minute tick does
  // not replace them under the pointer.
  const QString signature = QStringLiteral("%1|%2|%3|%4").arg(n.shopping).arg(n.routines).arg(n.medications).arg(_compact);
  if (_chips && signature == _chipsSignature) return;
  _chipsSignature = signature;
  const Theme& t = *_context.view.theme;
  QWidget* row = new QWidget;
  QList<ShortcutChip*> chips{
      new ShortcutChip(t, QStringLiteral("shopping_cart"), QStringLiteral("Shopping"),
                       [this] {
                         if (_context.go) _context.go(QStringLiteral("shopping"));
                       },
                       n.shopping),
      new ShortcutChip(t, QStringLiteral("repeat"), QStringLiteral("Routines"),
                       [this] {
                         if (_context.openers) _context.openers->showRoutinesWeek(this);
                       },
                       n.routines, kRoutines),
      new ShortcutChip(t, QStringLiteral("medication"), QStringLiteral("Medications"),
                       [this] {
                         if (_context.openers) _context.openers->showMedicationsPage(this);
                       },
                       n.medications, kMedications),
  };
  chips[0]->setObjectName(QStringLiteral("goShopping"));
  chips[1]->setObjectName(QStringLiteral("goRoutines"));
  chips[2]->setObjectName(QStringLiteral("goMedications"));
  // The widget that goes into the page: the row itself when it wraps, or the scroll area around it
  // when compact.
  QWidget* holder = row;
  if (_compact) {
    // One row that scrolls sideways.
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (ShortcutChip* c : chips) line->addWidget(c);
    line->addStretch(1);
    // The chips keep their size; the row scrolls instead.
    row->setMinimumWidth(line->sizeHint().width());
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeSeeThrough(strip);
    // A scroll area would grow into spare height by its size policy; the fixed height keeps the
    // strip one row tall.
    strip->setFixedHeight(48);
    strip->setWidget(row);
    holder = strip;
  } else {
    auto* flow = new FlowLayout(row, 10, 10);
    for (ShortcutChip* c : chips) flow->addWidget(c);
  }
  holder->setObjectName(QStringLiteral("todayChips"));
  // Found anew from the quick-add bar, so the chips land right above it whether or not an old row
  // is still in the layout.
  const int at = _bodyLayout->indexOf(_quickAdd);
  if (_chips) {
    // Hidden at once, as the deletion waits for the event loop and both rows would show until
    // then.
    _chips->hide();
    // Later: a chip's own tap may be what led here.
    _chips->deleteLater();
  }
  _chips = holder;
  _bodyLayout->insertWidget(at, _chips);
}

void TodayPage::applySections() {
  // A view gets these only when it is created and keeps them over later refreshes, so they capture
  // the page and take the id as an argument, and hold nothing of the current snapshot.
  const TodayActions actions{
      .openReminder = [this](const QString& id) { openReminder(id); },
      .openEvent = [this](const QString& id) { openEvent(id); },
      .openNote = [this](const QString& id) {
        if (_context.go) _context.go(QStringLiteral("note:") + id);
      },
      .allNotes = [this] {
        if (_context.go) _context.go(QStringLiteral("notes"));
      },
  };
  // Both columns are opened before the loop and closed after it, because one list carries the
  // sections of both, each naming its column.
  _mainSections.begin();
  _sideSections.begin();
  for (const TodaySection& s : _snapshot.sections) {
    KeyedChildren& column = s.column == TodayColumn::main ? _mainSections : _sideSections;
    auto* view = column.keep<TodaySectionView>(s.key, [&] { return new TodaySectionView(_context.view, actions); });
    view->setSection(s);
    // Filled once per view: later refreshes find it placed and leave the widget inside, with its
    // own state, alone. setSection() has to come first, as placeSection() reads the key from the
    // view.
    if (s.slot && !view->placed()) placeSection(view);
  }
  _mainSections.end();
  _sideSections.end();
  // Queued, so it runs from the event loop after refresh() has returned and not in the middle of
  // it.
  QMetaObject::invokeMethod(this, &TodayPage::buildNearViewport, Qt::QueuedConnection);
}

void TodayPage::placeSection(TodaySectionView* view) {
  const QString& key = view->section().key;
  if (key == QLatin1String("phone")) return view->place(new PhoneTodaySection(_context.view));
  if (key == QLatin1String("projects")) return view->place(new ProjectsSection(_context.view, _context.openers));
  if (key == QLatin1String("shopping"))
    return view->place(new ShoppingSection(_context.view, [this] {
      if (_context.go) _context.go(QStringLiteral("shopping"));
    }));
  // A routine opens through openReminder(), so the id this hook passes is looked up among the
  // reminders.
  if (key == QLatin1String("routines")) {
    RoutinesSectionHooks hooks{
        .openWeek = [this] {
          if (_context.openers) _context.openers->showRoutinesWeek(this);
        },
        .openRoutine = [this](const QString& id) { openReminder(id); },
    };
    view->place(new RoutinesSection(_context.view, std::move(hooks)));
    return;
  }
  // Any other key places nothing.
  if (key != QLatin1String("medications")) return;
  MedicationsSectionHooks hooks{
      .openPage = [this] {
        if (_context.openers) _context.openers->showMedicationsPage(this);
      },
      .openMedication = [this](const QString& group) {
        if (_context.openers) _context.openers->openMedicationEditor(this, group);
      },
  };
  view->place(new MedicationsSection(_context.view, std::move(hooks)));
}

// Does one step per call: it finds the first section, in snapshot order, whose unbuilt rows start
// within reach, lets it build kRowStep more and queues itself again. With the bar at 0 and a
// viewport 700 high, the reach is 1100: rows pending at 900 are built, and once the next ones
// start at 1900 the chain ends.
void TodayPage::buildNearViewport() {
  // Laying out moves the scroll bar, which calls here again.
  if (_measuring || isDirty()) return;
  QWidget* content = _scroll->widget();
  _measuring = true;
  // The positions read below are those of the last layout pass. Without this, rows added by the
  // previous step would not count yet and the loop would build too many.
  content->layout()->activate();
  _body->layout()->activate();
  _measuring = false;
  const int reach = _scroll->verticalScrollBar()->value() + _scroll->viewport()->height() + kBuildAhead;
  for (const TodaySection& s : _snapshot.sections) {
    TodaySectionView* view = sectionView(s.key);
    // Asks only about hiding between the view and the content, so a page that is itself not on
    // screen still counts its sections as visible.
    if (!view || !view->isVisibleTo(content)) continue;
    // A negative top means that the section has no row waiting.
    const int top = view->pendingTop();
    if (top < 0 || view->mapTo(content, QPoint(0, top)).y() > reach) continue;
    view->raiseBudget(kRowStep);
    // One step per turn of the event loop keeps the page answering while a list of thousands fills
    // up.
    QMetaObject::invokeMethod(this, &TodayPage::buildNearViewport, Qt::QueuedConnection);
    return;
  }
}

void TodayPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // Before the first refresh there is nothing to lay out, and refresh() applies the width itself.
  if (_snapshot.sections.empty()) return;
  // The width decides the layout; the snapshot stays as it is.
  applyWidth();
  _dayCard->setFacts(_snapshot.card, width() >= 760);
  // The counts are the same as before, so this makes a new row only when the width crossed 600.
  applyChips();
  buildNearViewport();
}

}  // namespace mp
