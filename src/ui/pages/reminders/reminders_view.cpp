/*
 * Shows reminders as a list that can be filtered, searched and sorted, with the filters in a
 * sidebar or a row of chips, and turns clicks and swipes into changes of the app state. Changes of
 * filter, search or sort go into _settings and then through refresh, which replaces _snapshot and
 * draws header, filters and rows from it; makeRow and updateRow index into that same snapshot. Row
 * handlers keep a reminder's id and look the record up with byId when they run. Menus, dialogs and
 * the undo offer are coroutines, so page and records can change while they wait for an answer.
 */
#include "ui/pages/reminders/reminders_view.h"

#include "core/async/spawn.h"
#include "core/enum_names.h"
#include "core/format/kind_label.h"
#include "core/records/reminder.h"
#include "core/records/reminder_list.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/pill.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/reminder_tile_snapshot.h"
#include "ui/kit/search_field.h"
#include "ui/kit/section_label.h"
#include "ui/kit/swipe_row.h"
#include "ui/openers/openers.h"
#include "ui/pages/reminders/list_editor.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace mp {

namespace {

constexpr Argb kDoneGreen = 0xFF3DD68C;
constexpr int kSidebarWidth = 240;
// The order here is the order of the "New…" menu. openNewMenu also walks this array to turn the
// chosen key back into a kind, so a kind missing here can't be made from that menu.
constexpr std::array<ItemKind, 8> kNewKinds{ItemKind::task,     ItemKind::project,  ItemKind::routine, ItemKind::medication,
                                            ItemKind::warranty, ItemKind::followup, ItemKind::bill,    ItemKind::renewal};

// One line of the sort menu. The key is stored unchanged in RemindersViewSettings::sort, so it has
// to be one of the words reminderRows knows; the label is only shown.
struct SortChoice {
  const char* key;
  const char* label;
};
constexpr std::array<SortChoice, 4> kSorts{{{"due", "By due date"},
                                            {"priority", "By priority"},
                                            {"title", "By title"},
                                            {"created", "Newest first"}}};

// Finds a record by id, or gives null. Callers run it at the moment of acting, because a record
// may have been removed since the row or menu was drawn, so each of them has to expect null.
template <typename T>
std::shared_ptr<T> byId(const QList<std::shared_ptr<T>>& items, const QString& id) {
  // Searches from the back, so if two records shared an id, the one later in the list would be
  // returned.
  for (auto it = items.crbegin(); it != items.crend(); ++it)
    if ((*it)->id == id) return *it;
  return nullptr;
}

// The name and the icon are read as Latin-1, so keep them plain ASCII; the tip is a QString and
// may hold characters such as "…". The button shows no text, so the tip doubles as its accessible
// name.
QToolButton* iconButton(const Theme& t, const char* name, const char* icon, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(materialIcon(QString::fromLatin1(icon), qcolor(t.colors.muted), 22));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// One filter in the sidebar: icon or list dot, label, count; tinted when chosen.
class FilterItem : public QWidget {
 public:
  // An empty onEdit means the entry can't be edited: no long press is timed and a context menu
  // request goes on to QWidget. onTap is called unchecked and must be set. The theme is kept by
  // reference and has to outlive the item.
  FilterItem(const Theme& theme, std::function<void()> onTap, std::function<void()> onEdit, QWidget* parent)
      : QWidget(parent), _theme(theme), _onTap(std::move(onTap)), _onEdit(std::move(onEdit)) {
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    // With this attribute Qt repaints the widget as the pointer enters and leaves, which
    // paintEvent needs for its underMouse tint.
    setAttribute(Qt::WA_Hover);
  }
  // An equal entry returns early, so a refresh that changes nothing here costs no repaint. The
  // count is spoken only when above zero, just as it is painted: label "Today" with 3 reads
  // "Today, 3", with 0 just "Today".
  void setEntry(const FilterEntry& e) {
    if (e == _entry) return;
    _entry = e;
    setAccessibleName(e.count > 0 ? QStringLiteral("%1, %2").arg(e.label).arg(e.count) : e.label);
    update();
  }
  const FilterEntry& entry() const { return _entry; }

 protected:
  // Works inwards from both edges: the icon or dot on the left, then the count on the right, and
  // the label gets what is left. The count has to come before the label, since its width decides
  // where the label is cut.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = _theme.colors;
    if (_entry.selected || underMouse()) {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 10, 10);
      p.fillPath(shape, qcolor(withOpacity(_entry.selected ? c.primary : c.text, _entry.selected ? 0.15 : 0.05)));
    }
    int x = 12;
    if (_entry.isList) {
      p.setPen(Qt::NoPen);
      p.setBrush(qcolor(_entry.color));
      // The 12 pixel dot is centred where a 19 pixel icon would be: it spans 15.5 to 27.5 and the
      // icon 12 to 31, both with their middle at 21.5, so list and smart filters line up.
      p.drawEllipse(QRectF(x + 3.5, height() / 2.0 - 6, 12, 12));
    } else {
      materialIcon(_entry.icon, qcolor(_entry.color), 19).paint(&p, QRect(x, (height() - 19) / 2, 19, 19));
    }
    // The label starts at 12 + 19 + 12 = 43. In an item 216 wide with no count it may run to 204,
    // so 161 pixels; a count 8 wide takes 8 + 10 more and leaves 143.
    x += 19 + 12;
    int right = width() - 12;
    if (_entry.count > 0) {
      p.setFont(themeFont(_theme, 12, 500));
      p.setPen(qcolor(c.muted));
      const QString n = QString::number(_entry.count);
      const int w = p.fontMetrics().horizontalAdvance(n);
      p.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, n);
      right -= w + 10;
    }
    p.setFont(themeFont(_theme, 14, _entry.selected ? 700 : 500));
    p.setPen(qcolor(_entry.selected ? c.text : c.muted));
    const QString label = p.fontMetrics().elidedText(_entry.label, Qt::ElideRight, right - x);
    p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
  // A left press starts the long-press timer if the entry can be edited. If the timer fires it
  // sets _held before calling _onEdit, so the release that follows doesn't count as a tap as well.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _held = false;
    if (_onEdit)
      _hold.start(ReminderTile::kLongPress, [this] {
        _held = true;
        _onEdit();
      });
  }
  // Stopping the timer first keeps a short press from opening the editor later. A tap needs the
  // release to fall inside the item, so dragging off it cancels the press.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _hold.stop();
    if (!_held && rect().contains(e->position().toPoint())) _onTap();
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!_onEdit) return QWidget::contextMenuEvent(e);
    _onEdit();
  }

 private:
  const Theme& _theme;
  std::function<void()> _onTap;
  std::function<void()> _onEdit;
  FilterEntry _entry;
  Timer _hold;
  bool _held = false;
};

// A row of the bin: the title, when it went in, and "Restore".
class TrashRow : public QWidget {
 public:
  TrashRow(const Theme& theme, std::function<void()> onRestore, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 8, 8);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("trash.title"));
    _title->setFont(themeFont(theme, 14.5, 500));
    _title->setWordWrap(true);
    _line = new QLabel(this);
    _line->setObjectName(QStringLiteral("trash.line"));
    _line->setFont(themeFont(theme, 12.5, 400));
    _line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    text->addWidget(_title);
    text->addWidget(_line);
    row->addLayout(text, 1);
    auto* restore = new QPushButton(QStringLiteral("Restore"), this);
    restore->setObjectName(QStringLiteral("trash.restore"));
    restore->setProperty("kind", QStringLiteral("text"));
    connect(restore, &QPushButton::clicked, this, [onRestore = std::move(onRestore)] { onRestore(); });
    row->addWidget(restore, 0, Qt::AlignVCenter);
  }
  // Also called by updateRow to refill an existing row. It hides QWidget::show(), so a call
  // without arguments doesn't compile on a TrashRow pointer.
  void show(const Reminder& r) {
    setPlainText(_title, r.title.isEmpty() ? QStringLiteral("Untitled") : r.title);
    setPlainText(_line, deletedLine(r));
  }

 private:
  QLabel* _title;
  QLabel* _line;
};

}  // namespace

// Builds the fixed parts once; rows, filters and the empty hint are left for refresh to fill. The
// order of the addWidget calls on column is the order on screen: header, chips, search line, quick
// add, body.
RemindersPage::RemindersPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("remindersPage"));
  const Theme& t = *_context.view.theme;
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // Keeps the layout from imposing its own minimum size on the page, so the page can shrink with
  // the window.
  root->setSizeConstraint(QLayout::SetNoConstraint);

  _sidebar = new QScrollArea(this);
  _sidebar->setObjectName(QStringLiteral("remindersSidebar"));
  _sidebar->setFixedWidth(kSidebarWidth);
  _sidebar->setWidgetResizable(true);
  _sidebar->setFrameShape(QFrame::NoFrame);
  _sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* sideInner = new QWidget(_sidebar);
  _sidebarColumn = new QVBoxLayout(sideInner);
  _sidebarColumn->setContentsMargins(12, 16, 12, 16);
  _sidebarColumn->setSpacing(2);
  _sidebarColumn->addStretch(1);
  _sidebar->setWidget(sideInner);
  // Both see-through, so the page under them is drawn first (no stale pixels on a real screen).
  _sidebar->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget, because QScrollArea::setWidget turns the widget's
  // autoFillBackground on.
  sideInner->setAutoFillBackground(false);
  _sidebarRows = std::make_unique<KeyedChildren>(_sidebarColumn);
  root->addWidget(_sidebar);

  _divider = new QFrame(this);
  _divider->setObjectName(QStringLiteral("remindersDivider"));
  _divider->setFixedWidth(1);
  _divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(t.colors.hairline)));
  root->addWidget(_divider);

  auto* main = new QWidget(this);
  main->setObjectName(QStringLiteral("remindersMain"));
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(20, 16, 20, 0);
  column->setSpacing(10);
  root->addWidget(main, 1);
  buildHeader(column);

  _chips = new QScrollArea(main);
  _chips->setObjectName(QStringLiteral("remindersChips"));
  _chips->setFixedHeight(50);
  _chips->setWidgetResizable(true);
  _chips->setFrameShape(QFrame::NoFrame);
  _chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* chipInner = new QWidget(_chips);
  auto* chipRow = new QHBoxLayout(chipInner);
  chipRow->setContentsMargins(0, 4, 0, 4);
  chipRow->setSpacing(8);
  chipRow->addStretch(1);
  _chips->setWidget(chipInner);
  _chips->viewport()->setAutoFillBackground(false);
  // After setWidget for the same reason as in the sidebar.
  chipInner->setAutoFillBackground(false);
  _chipRow = std::make_unique<KeyedChildren>(chipRow);
  column->addWidget(_chips);

  // Empty at first: the search field starts in the header, and drawLayout moves it here when the
  // layout is narrow.
  _searchLine = new QWidget(main);
  _searchLine->setObjectName(QStringLiteral("remindersSearchLine"));
  auto* searchLine = new QHBoxLayout(_searchLine);
  searchLine->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_searchLine);

  // The bar hands over a reminder in both cases: quickAdded files one that has been added into the
  // chosen list, while moreOptions takes one to the editor as a new reminder.
  _quickAdd = new QuickAddBar(_context.view,
                              QuickAddOptions{.onAdded = [this](const Reminder& r) { quickAdded(r); },
                                              .onMore = [this](const Reminder& r) { moreOptions(r); }},
                              main);
  _quickAdd->setObjectName(QStringLiteral("remindersQuickAdd"));
  column->addWidget(_quickAdd);

  _body = new QStackedWidget(main);
  _rows = new LazyRows([this](int index) { return makeRow(index); },
                       [this](QWidget* row, int index) { updateRow(row, index); }, _body);
  _rows->setObjectName(QStringLiteral("remindersList"));
  _rows->setSpacing(2);
  _body->addWidget(_rows);
  _empty = new QWidget(_body);
  _empty->setObjectName(QStringLiteral("remindersEmpty"));
  // The parent argument installs the layout on _empty; refresh fetches it again through
  // _empty->layout() and casts it to QVBoxLayout, so the type must stay the same.
  new QVBoxLayout(_empty);
  _body->addWidget(_empty);
  column->addWidget(_body, 1);

  watch(_context.view.state, &AppState::changed, [](Collections c) {
    return c.testAnyFlags(Collection::reminders | Collection::lists | Collection::settings);
  });
  // The snapshot depends on the clock as well as on the records: a reminder can enter "today" or
  // become overdue without any record changing.
  watch(_context.view.state, &AppState::minuteTicked);
}

RemindersPage::~RemindersPage() = default;

// Needs a column already installed on its widget, since that widget becomes the parent of the
// header's parts. The order matters beyond looks: title, count and stretch take places 0 to 2, and
// drawLayout puts the search field back at place 3.
void RemindersPage::buildHeader(QVBoxLayout* column) {
  const Theme& t = *_context.view.theme;
  QWidget* main = column->parentWidget();
  _headerRow = new QHBoxLayout;
  _headerRow->setSpacing(8);
  _title = new ElidedLabel(QString(), main);
  _title->setObjectName(QStringLiteral("remindersTitle"));
  _headerRow->addWidget(_title);
  _count = new Pill(t, QStringLiteral("0"), std::nullopt, false, 12.5, main);
  _count->setObjectName(QStringLiteral("remindersCount"));
  _headerRow->addWidget(_count, 0, Qt::AlignVCenter);
  _headerRow->addStretch(1);

  _search = makeSearchField(t, QStringLiteral("remindersSearch"), QStringLiteral("Search reminders"), main);
  _search->setFixedWidth(240);
  // textEdited is emitted for the user's own edits and not for setText, so setSearch can write to
  // the field without being called again from here.
  connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) { setSearch(text); });
  _headerRow->addWidget(_search);

  _searchToggle = iconButton(t, "remindersSearchToggle", "search", QStringLiteral("Search"), main);
  _searchToggle->setCheckable(true);
  _searchToggle->setStyleSheet(
      QStringLiteral("QToolButton:checked { background: %1; }").arg(cssColor(withOpacity(t.colors.primary, 0.15))));
  connect(_searchToggle, &QToolButton::clicked, this, [this] { toggleSearch(); });
  _headerRow->addWidget(_searchToggle);

  _newButton = iconButton(t, "remindersNew", "add_circle", QStringLiteral("New…"), main);
  connect(_newButton, &QToolButton::clicked, this, [this] { spawn(openNewMenu(), QStringLiteral("new menu")); });
  _headerRow->addWidget(_newButton);
  _sortButton = iconButton(t, "remindersSort", "sort", QStringLiteral("Sort"), main);
  connect(_sortButton, &QToolButton::clicked, this, [this] { spawn(openSortMenu(), QStringLiteral("sort menu")); });
  _headerRow->addWidget(_sortButton);

  _emptyTrash = new QPushButton(QStringLiteral("Empty trash"), main);
  _emptyTrash->setObjectName(QStringLiteral("remindersEmptyTrash"));
  _emptyTrash->setProperty("kind", QStringLiteral("text"));
  _emptyTrash->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(_context.view.theme->colors.error)));
  connect(_emptyTrash, &QPushButton::clicked, this, [this] { spawn(emptyTrash(), QStringLiteral("empty trash")); });
  _headerRow->addWidget(_emptyTrash);
  column->addLayout(_headerRow);
}

void RemindersPage::setFilter(const QString& filter) {
  if (filter == _settings.filter) return;
  _settings.filter = filter;
  refresh();
}

// Also works when called from code: the text goes into the field as well as into the settings, so
// the two agree before the rows are narrowed.
void RemindersPage::setSearch(const QString& text) {
  setQuietly(_search, text);
  _settings.search = text;
  refresh();
}

void RemindersPage::setSort(const QString& sort) {
  _settings.sort = sort;
  refresh();
}

// Closing also drops the search text, so the list isn't left narrowed by a search the user can no
// longer see. Focus is given only after refresh, because drawLayout is what makes the field
// visible.
void RemindersPage::toggleSearch() {
  _settings.searchOpen = !_settings.searchOpen;
  if (!_settings.searchOpen) {
    _settings.search.clear();
    setQuietly(_search, QString());
  }
  refresh();
  if (_settings.searchOpen) _search->setFocus(Qt::OtherFocusReason);
}

// The layout is redrawn only when a width limit has been crossed, not for each pixel: going from
// 900 to 850 keeps the sidebar and does nothing, going from 650 to 590 turns narrow.
void RemindersPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  if (remindersLayout(window()->width()) != _layout) drawLayout();
}

// Decides by the window's width, not the page's own. At 700 there are chips and the search field
// stays in the header; at 500 the field sits on its own line behind the toggle.
void RemindersPage::drawLayout() {
  _layout = remindersLayout(window()->width());
  _sidebar->setVisible(_layout.sidebar);
  _divider->setVisible(_layout.sidebar);
  _chips->setVisible(!_layout.sidebar);
  // Text counts as well as the toggle: a search typed in a wide window keeps its field visible
  // after the window becomes narrow, so the reason for a short list can still be seen.
  const bool searchBelow = _layout.narrow && (_settings.searchOpen || !_settings.search.isEmpty());
  _searchToggle->setVisible(_layout.narrow);
  setQuietly(_searchToggle, _settings.searchOpen || !_settings.search.isEmpty());
  // One field, moved between the header and its own line: its text, cursor and focus go with it.
  if (_layout.narrow) {
    // The parent tells where the field is now, so it is moved only on a real change; moving it on
    // each refresh would disturb the user's typing.
    if (_search->parentWidget() != _searchLine) {
      _headerRow->removeWidget(_search);
      _search->setParent(_searchLine);
      // Lifts the fixed width of 240 the field has in the header, so it can fill its own line.
      _search->setMinimumWidth(0);
      _search->setMaximumWidth(QWIDGETSIZE_MAX);
      _searchLine->layout()->addWidget(_search);
    }
    // setParent hides a widget, so visibility has to be set after the move.
    _search->setVisible(searchBelow);
    _searchLine->setVisible(searchBelow);
  } else {
    if (_search->parentWidget() == _searchLine) {
      _searchLine->layout()->removeWidget(_search);
      _search->setParent(_title->parentWidget());
      _search->setFixedWidth(240);
      // Place 3 is right after the header's stretch and before the search toggle, where
      // buildHeader put the field. Another header item added in front of it would shift this
      // number.
      _headerRow->insertWidget(3, _search);
    }
    _search->setVisible(true);
    _searchLine->setVisible(false);
  }
  const QFont titleFont = themeFont(*_context.view.theme, _layout.narrow ? 24 : 26, 800);
  if (_title->font() != titleFont) _title->setFont(titleFont);
}

// The order is binding: the snapshot comes first because everything below reads it, and drawLayout
// comes before the filters because _layout.sidebar decides which of the two sets is drawn.
void RemindersPage::refresh() {
  AppState& state = *_context.view.state;
  _snapshot = remindersSnapshot(state.reminders(), state.lists(), _settings, now(), _context.view.theme->colors);
  drawLayout();
  _title->setText(_snapshot.title);
  _count->setText(QString::number(_snapshot.count));
  _emptyTrash->setVisible(_snapshot.emptyTrash);
  _quickAdd->setVisible(_snapshot.quickAdd);
  if (_layout.sidebar)
    drawSidebar();
  else
    drawChips();

  const bool trash = _settings.filter == QLatin1String("trash");
  QStringList keys;
  keys.reserve(_snapshot.rows.size());
  // The prefix gives a reminder one key in the bin and another outside it. The two places use
  // different widgets, TrashRow and SwipeRow, so a row must not be carried over from one to the
  // other.
  const QString prefix = trash ? QStringLiteral("bin.") : QStringLiteral("row.");
  for (const ReminderPtr& r : _snapshot.rows) keys.append(prefix + r->id);
  // By now _snapshot holds the rows these keys were made from, in the same order, so an index
  // handed to makeRow or updateRow finds the matching reminder.
  _rows->setKeys(std::move(keys));

  if (_snapshot.rows.isEmpty()) {
    const QString emptyKey = _snapshot.emptyTitle + _snapshot.emptyIcon;
    // The hint is rebuilt only when its title or icon differs from the one shown last, so repeated
    // refreshes of an empty list leave it alone.
    if (emptyKey != _emptyShown) {
      _emptyShown = emptyKey;
      QLayout* holder = _empty->layout();
      while (QLayoutItem* item = holder->takeAt(0)) {
        // The stretch added below has no widget, so this is then a delete of null, which does
        // nothing. The layout items are ours to delete once takeAt has handed them over.
        delete item->widget();
        delete item;
      }
      auto* hint = new EmptyHint(*_context.view.theme, _snapshot.emptyIcon, _snapshot.emptyTitle, _snapshot.emptyText,
                                 _empty);
      hint->setObjectName(QStringLiteral("remindersEmptyHint"));
      static_cast<QVBoxLayout*>(holder)->addWidget(hint, 0, Qt::AlignHCenter | Qt::AlignTop);
      static_cast<QVBoxLayout*>(holder)->addStretch(1);
    }
    _body->setCurrentWidget(_empty);
  } else {
    _body->setCurrentWidget(_rows);
  }
}

// Names each wanted row in display order between begin and end, with the function that builds it.
// setEntry runs on kept and new rows alike, so counts and the selection stay current.
void RemindersPage::drawSidebar() {
  const Theme& t = *_context.view.theme;
  _sidebarRows->begin();
  auto item = [&](const FilterEntry& e) {
    ReminderListPtr list =
        e.isList ? byId(_context.view.state->lists(), *listOfFilter(e.key)) : ReminderListPtr();
    auto* row = _sidebarRows->keep<QWidget>(QStringLiteral("filter.") + e.key, [&] {
      // The key is copied because e refers into _snapshot, which the next refresh replaces, while
      // the handlers live as long as the row.
      const QString key = e.key;
      std::function<void()> onEdit;
      if (e.isList)
        onEdit = [this, key] {
          if (auto id = listOfFilter(key))
            if (ReminderListPtr l = byId(_context.view.state->lists(), *id))
              spawn(editList(l), QStringLiteral("edit list"));
        };
      return new FilterItem(t, [this, key] { setFilter(key); }, onEdit, _sidebar->widget());
    });
    static_cast<FilterItem*>(row)->setEntry(e);
  };
  for (const FilterEntry& e : _snapshot.smart) item(e);
  _sidebarRows->keep<SectionLabel>(QStringLiteral("sidebar.myLists"), [&] {
    return new SectionLabel(t, QStringLiteral("My lists"), nullptr, std::nullopt, _sidebar->widget());
  });
  for (const FilterEntry& e : _snapshot.lists) item(e);
  _sidebarRows->keep<QPushButton>(QStringLiteral("sidebar.newList"), [&] {
    auto* b = new QPushButton(QStringLiteral("New list"), _sidebar->widget());
    b->setProperty("kind", QStringLiteral("text"));
    b->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.primary), 18));
    b->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(b, &QPushButton::clicked, this, [this] { spawn(editList(nullptr), QStringLiteral("new list")); });
    return b;
  });
  _sidebarRows->keep<QFrame>(QStringLiteral("sidebar.divider"), [&] {
    auto* line = new QFrame(_sidebar->widget());
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; margin: 6px 0;").arg(cssColor(t.colors.hairline)));
    return line;
  });
  item(_snapshot.trash);
  _sidebarRows->end();
}

void RemindersPage::drawChips() {
  _chipRow->begin();
  for (const FilterEntry& e : _snapshot.chips) {
    auto* chip = _chipRow->keep<QPushButton>(QStringLiteral("chip.") + e.key, [&] {
      auto* b = new QPushButton(_chips->widget());
      b->setProperty("chip", true);
      b->setCheckable(true);
      const QString key = e.key;
      connect(b, &QPushButton::clicked, this, [this, key] { setFilter(key); });
      return b;
    });
    // Qt takes a single "&" in button text as a shortcut mark, so it is doubled: "R&D" becomes
    // "R&&D" and shows as "R&D". replace changes the string in place, hence the copy of the label.
    const QString label = QString(e.label).replace(QLatin1Char('&'), QLatin1String("&&"));
    if (chip->text() != label) chip->setText(label);
    setQuietly(chip, e.selected);
  }
  _chipRow->end();
}

// The index must be within _snapshot.rows. The kind of row follows the reminder's deleted flag,
// not the filter, and updateRow relies on getting one of these two types back.
QWidget* RemindersPage::makeRow(int index) {
  const ReminderPtr& r = _snapshot.rows.at(index);
  if (r->deleted) {
    const QString id = r->id;
    auto* row = new TrashRow(*_context.view.theme, [this, id] {
      // Restores only what is still in the bin: the reminder may have been purged or restored
      // elsewhere since the row was drawn.
      if (ReminderPtr live = byId(_context.view.state->reminders(), id); live && live->deleted)
        _context.view.state->restoreReminder(live);
    }, nullptr);
    row->show(*r);
    return row;
  }
  const QString id = r->id;
  // The tile sits inside a SwipeRow, and updateRow reaches it through content(). The editor's last
  // argument is false for this stored reminder; newOfKind and moreOptions pass true for unsaved
  // ones.
  auto* tile = new ReminderTile(_context.view, r, ReminderTileOptions{.onTap = [this, id] {
    if (ReminderPtr live = byId(_context.view.state->reminders(), id); live && _context.openers)
      _context.openers->openReminderEditor(window(), live, false);
  }});
  auto* row = new SwipeRow(tile);
  row->setTowardsEnd({.color = kDoneGreen, .icon = QStringLiteral("check"), .run = [this, id] {
    if (ReminderPtr live = byId(_context.view.state->reminders(), id)) swipedDone(live);
  }});
  row->setTowardsStart({.color = _context.view.theme->colors.error, .icon = QStringLiteral("delete"), .run = [this, id] {
    if (ReminderPtr live = byId(_context.view.state->reminders(), id))
      spawn(swipedAway(live), QStringLiteral("swipe delete"));
  }});
  return row;
}

void RemindersPage::updateRow(QWidget* row, int index) {
  const ReminderPtr& r = _snapshot.rows.at(index);
  if (auto* swipe = dynamic_cast<SwipeRow*>(row))
    static_cast<ReminderTile*>(swipe->content())->setReminder(r);
  else if (auto* trash = dynamic_cast<TrashRow*>(row))
    trash->show(*r);
}

// Flips the state rather than setting it, so the same swipe on a finished reminder, as under
// "done", opens it again.
void RemindersPage::swipedDone(ReminderPtr reminder) { _context.view.state->completeReminder(reminder, !reminder->done); }

// Deletes at once and offers to undo afterwards. The id and the state pointer are copied into
// locals before the wait, and nothing of the page is used after it, so undo doesn't depend on the
// page still being there.
QCoro::Task<> RemindersPage::swipedAway(ReminderPtr reminder) {
  const QString id = reminder->id;
  AppState* state = _context.view.state;
  state->deleteReminder(reminder);
  auto offer = _context.view.presenter->snackbar(
      this, SnackRequest{.text = QStringLiteral("Deleted"), .action = QStringLiteral("Undo"), .waits = true});
  const bool undo = co_await std::move(offer);
  if (!undo) co_return;
  // The reminder with that id as it is now; purged meanwhile, there is nothing to restore.
  if (ReminderPtr now = byId(state->reminders(), id); now && now->deleted) state->restoreReminder(now);
}

// With nothing in the bin no question is asked. One binned reminder gives "1 item will be deleted
// for good.", three give "3 items will be deleted for good."
QCoro::Task<> RemindersPage::emptyTrash() {
  QPointer<RemindersPage> self(this);
  int binned = 0;
  for (const ReminderPtr& r : _context.view.state->reminders()) binned += r->deleted ? 1 : 0;
  if (binned == 0) co_return;
  auto asking = _context.view.presenter->confirm(
      this, ConfirmRequest{.title = QStringLiteral("Empty trash?"),
                           .message = binned == 1 ? QStringLiteral("1 item will be deleted for good.")
                                                  : QStringLiteral("%1 items will be deleted for good.").arg(binned),
                           .confirmLabel = QStringLiteral("Empty trash"),
                           .destructive = true});
  const bool yes = co_await std::move(asking);
  // The page may have been destroyed while the question was open; self is null then, and _context
  // must not be touched.
  if (!self || !yes) co_return;
  _context.view.state->purgeDeletedReminders();
}

// Edits a list, or makes a new one when list is null. The parameter is taken by value, so the
// coroutine keeps the record alive while the dialog is open.
QCoro::Task<> RemindersPage::editList(ReminderListPtr list) {
  QPointer<RemindersPage> self(this);
  // Shared with the editor, so the name and the colour can still be read here after the dialog has
  // closed.
  auto draft = std::make_shared<ListEditorDraft>();
  // A copy held by the coroutine, so the pointer given to the editor stays valid during the wait
  // whatever happens to the stored list.
  const std::optional<ReminderList> before = list ? std::optional<ReminderList>(*list) : std::nullopt;
  auto shown = _context.view.presenter->dialog(
      makeListEditor(*_context.view.theme, before ? &*before : nullptr, draft, this));
  const int answer = co_await std::move(shown);
  AppState* state = _context.view.state;
  if (answer == kListDelete && list) {
    // The list as the state holds it now.
    if (ReminderListPtr live = byId(state->lists(), list->id)) state->deleteList(live);
    if (self) setFilter(QStringLiteral("all"));
  } else if (answer == kListSave) {
    // Saving builds on the list as it is stored now. If it was deleted while the editor was open,
    // live is null and savedList makes a new list from the draft. A blank name gives none, and
    // nothing is stored.
    const ReminderListPtr live = list ? byId(state->lists(), list->id) : nullptr;
    if (std::optional<ReminderList> saved = savedList(live ? live.get() : nullptr, draft->name, draft->color))
      state->upsertList(std::make_shared<ReminderList>(*saved));
  }
}

// Uses the kind's enum name as the menu key and compares it with the answer afterwards. A
// dismissed menu gives no key and ends here.
QCoro::Task<> RemindersPage::openNewMenu() {
  QPointer<RemindersPage> self(this);
  QList<MenuEntry> entries;
  for (ItemKind kind : kNewKinds) {
    const QString icon = kindIcon(kind);
    // The length is passed along with data(), so the name needs no terminating zero.
    entries.append(MenuEntry{.key = QString::fromLatin1(enumName(kind).data(), qsizetype(enumName(kind).size())),
                             .label = QStringLiteral("New ") + kindLabel(kind).toLower(),
                             .icon = icon.isEmpty() ? QStringLiteral("task_alt") : icon});
  }
  auto asking = _context.view.presenter->menu(_newButton, entries);
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  for (ItemKind kind : kNewKinds)
    if (QLatin1String(enumName(kind).data(), qsizetype(enumName(kind).size())) == *chosen) newOfKind(kind);
}

// The reminder isn't stored here; it goes to the editor as a new one.
void RemindersPage::newOfKind(ItemKind kind) {
  if (!_context.openers) return;
  _context.openers->openReminderEditor(window(), std::make_shared<Reminder>(newReminderOfKind(kind, now())), true);
}

QCoro::Task<> RemindersPage::openSortMenu() {
  QPointer<RemindersPage> self(this);
  QList<MenuEntry> entries;
  for (const SortChoice& s : kSorts)
    entries.append(MenuEntry{.key = QString::fromLatin1(s.key),
                             .label = QString::fromLatin1(s.label),
                             .checkable = true,
                             .checked = _settings.sort == QLatin1String(s.key)});
  auto asking = _context.view.presenter->menu(_sortButton, entries);
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  setSort(*chosen);
}

// Files a quick-added reminder into the list being viewed. Under "list:42" its listId becomes
// "42"; under a filter such as "today" it stays as the bar stored it. If no reminder with that id
// is stored, nothing happens.
void RemindersPage::quickAdded(const Reminder& added) {
  const std::optional<QString> listId = listOfFilter(_settings.filter);
  if (!listId) return;
  AppState& state = *_context.view.state;
  if (ReminderPtr stored = byId(state.reminders(), added.id)) {
    stored->listId = *listId;
    // The add was logged already: this second save is not another change.
    state.upsertReminder(stored, false);
  }
}

// Unlike quickAdded, this reminder isn't looked up in the state: the list id is set on a copy,
// which leaves the caller's object as it was and gives the editor a record of its own.
void RemindersPage::moreOptions(const Reminder& parsed) {
  if (!_context.openers) return;
  auto copy = std::make_shared<Reminder>(parsed);
  if (const std::optional<QString> listId = listOfFilter(_settings.filter)) copy->listId = *listId;
  _context.openers->openReminderEditor(window(), copy, true);
}

}  // namespace mp
