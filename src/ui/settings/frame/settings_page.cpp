/*
 * Shows the settings page in one of three stacked layouts: side navigation with a body, an index
 * of sections, or one section under a back header. Choices, outside requests and back gestures
 * change _frame, and relayout then takes a snapshot for the window's width and brings the widgets
 * in line with it. One scroll area holds the section body and is moved between the wide and the
 * single layout, so both show the same body. While the page is hidden relayout does nothing;
 * showEvent calls it to catch up.
 */
#include "ui/settings/frame/settings_page.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/page_header.h"
#include "ui/kit/section_label.h"
#include "ui/settings/frame/settings_section_builders.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// These are positions in _stack, so the constructor must add its widgets in this order and
// replaceLayer must keep it.
enum Layer { kWide = 0, kIndex = 1, kSingle = 2 };

QScrollArea* scrollArea(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  // Must follow setWidget, which turns the content's background filling on.
  content->setAutoFillBackground(false);
  return scroll;
}

}  // namespace

SettingsPage::SettingsPage(const PageContext& context, const std::optional<QString>& toOpen, QWidget* parent)
    : QWidget(parent), _context(context), _frame(SettingsFrameState::start(toOpen)) {
  setObjectName(QStringLiteral("settingsPage"));
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("settingsBody"));
  _bodyColumn = new QVBoxLayout(inner);
  _bodyColumn->setSpacing(0);
  _bodyColumn->addStretch(1);
  _scroll = scrollArea(inner, this);
  _scroll->setObjectName(QStringLiteral("settingsScroll"));

  // The side navigation and the index are made the first time their layout shows.
  _stack = new QStackedLayout(this);
  // The first two are placeholders. relayout knows them by the empty _navRows and by the index's
  // empty object name, so makeWide must fill the one and makeIndex must set the other.
  _stack->addWidget(_wide = new QWidget(this));
  _stack->addWidget(_index = new QScrollArea(this));
  _stack->addWidget(_single = makeSingle());

  // Back while a section shows on its own in the narrow layout.
  auto* altLeft = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
  // Works from anywhere in the window, so back has to turn it down when this tab is not showing.
  // Esc below needs the focus inside the page.
  altLeft->setContext(Qt::WindowShortcut);
  connect(altLeft, &QShortcut::activated, this, [this] { back(); });
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, this, [this] { back(); });
}

QWidget* SettingsPage::makeWide() {
  const Theme& t = *_context.view.theme;
  auto* wide = new QWidget(this);
  wide->setObjectName(QStringLiteral("settingsWide"));
  auto* line = new QHBoxLayout(wide);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);

  auto* nav = new QWidget;
  nav->setObjectName(QStringLiteral("settingsNav"));
  auto* column = new QVBoxLayout(nav);
  column->setContentsMargins(12, 20, 12, 20);
  column->setSpacing(2);
  auto* heading = new QLabel(QStringLiteral("Settings"), nav);
  heading->setFont(themeFont(t, 22, 800));
  heading->setContentsMargins(8, 0, 8, 8);
  column->addWidget(heading);
  // One above the limit, 821, gives a wide snapshot, the only kind that marks the selected row, so
  // the new rows start with the right highlight.
  const SettingsFrameSnapshot s = settingsFrameSnapshot(_frame, kSettingsWideAbove + 1);
  for (const SettingsNavGroup& g : s.groups) {
    auto* caption = new SectionLabel(t, g.caption, nullptr, std::nullopt, nav);
    caption->setContentsMargins(0, 12, 0, 2);
    column->addWidget(caption);
    for (const SettingsNavRow& r : g.rows) {
      const QString id = r.id;
      auto* row = new NavRow(t, r.icon, r.title, {}, std::nullopt, [this, id] { choose(id, false); }, r.selected, true,
                             nav);
      row->setObjectName(QStringLiteral("settingsNav-") + id);
      column->addWidget(row);
      // Kept in snapshot order, since relayout pairs these rows with the snapshot's by position.
      _navRows.append(row);
    }
  }
  column->addStretch(1);
  QScrollArea* navScroll = scrollArea(nav, wide);
  navScroll->setFixedWidth(kSettingsNavWidth);
  line->addWidget(navScroll);
  auto* divider = new QFrame(wide);
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(t.colors.hairline)));
  line->addWidget(divider);
  auto* slot = new QWidget(wide);
  _wideSlot = new QVBoxLayout(slot);
  _wideSlot->setContentsMargins(0, 0, 0, 0);
  line->addWidget(slot, 1);
  return wide;
}

QWidget* SettingsPage::makeIndex() {
  const Theme& t = *_context.view.theme;
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(6);
  column->addWidget(new PageHeader(t, QStringLiteral("Settings"), {}, {}, std::nullopt, list));
  // Width 0 asks for the narrow form, in which no row is marked selected.
  const SettingsFrameSnapshot s = settingsFrameSnapshot(_frame, 0);
  for (const SettingsNavGroup& g : s.groups) {
    auto* caption = new SectionLabel(t, g.caption, nullptr, std::nullopt, list);
    caption->setContentsMargins(16, 10, 16, 0);
    column->addWidget(caption);
    auto* card = new QFrame(list);
    card->setProperty("card", true);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    for (const SettingsNavRow& r : g.rows) {
      const QString id = r.id;
      auto* row = new NavRow(t, r.icon, r.title, r.subtitle, r.groupColor, [this, id] { choose(id, true); }, false,
                             false, card);
      row->setObjectName(QStringLiteral("settings-") + id);
      rows->addWidget(row);
    }
    auto* margin = new QHBoxLayout;
    margin->setContentsMargins(12, 0, 12, 0);
    margin->addWidget(card);
    column->addLayout(margin);
  }
  column->addStretch(1);
  QScrollArea* scroll = scrollArea(list, this);
  scroll->setObjectName(QStringLiteral("settingsIndex"));
  return scroll;
}

QWidget* SettingsPage::makeSingle() {
  const Theme& t = *_context.view.theme;
  auto* single = new QWidget(this);
  single->setObjectName(QStringLiteral("settingsSingle"));
  _singleSlot = new QVBoxLayout(single);
  _singleSlot->setContentsMargins(0, 0, 0, 0);
  _singleSlot->setSpacing(0);
  auto* header = new QWidget(single);
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(8, 8, 16, 4);
  line->setSpacing(6);
  auto* backButton = new QToolButton(header);
  backButton->setObjectName(QStringLiteral("settingsBack"));
  backButton->setIcon(materialIcon(QStringLiteral("arrow_back"), qcolor(t.colors.text), 22));
  backButton->setIconSize(QSize(22, 22));
  backButton->setToolTip(QStringLiteral("All settings"));
  backButton->setAccessibleName(QStringLiteral("All settings"));
  connect(backButton, &QToolButton::clicked, this, [this] {
    _frame.index = true;
    relayout();
  });
  _singleTitle = new ElidedLabel(QString(), header);
  _singleTitle->setObjectName(QStringLiteral("settingsTitle"));
  _singleTitle->setFont(themeFont(t, 19, 700));
  line->addWidget(backButton);
  line->addWidget(_singleTitle, 1);
  _singleSlot->addWidget(header);
  return single;
}

void SettingsPage::follow(const std::optional<QString>& toOpen, bool shown) {
  _shown = shown;
  if (_frame.follow(toOpen)) relayout();
}

// False means the request was not used, and the mouse handler then passes its event on.
bool SettingsPage::back() {
  if (!_frame.back(_shown && isVisible(), windowWidth())) return false;
  relayout();
  return true;
}

void SettingsPage::choose(const QString& id, bool fromIndex) {
  if (fromIndex)
    _frame.open(id);
  else
    _frame.pick(id);
  relayout();
}

double SettingsPage::windowWidth() const { return window()->width(); }

void SettingsPage::relayout() {
  // A hidden page (another tab shows) lays out when it is shown, at the window's width then.
  if (!isVisible()) return;
  const SettingsFrameSnapshot s = settingsFrameSnapshot(_frame, windowWidth());
  // The index needs no body, so while it shows the last one is left in place, and opening the same
  // section again finds it as it was. An existing body is replaced only for a different id.
  if (!s.showIndex && (s.bodyId != _bodyId || !_body)) {
    if (_body) {
      _bodyColumn->removeWidget(_body);
      // Deletion waits for the event loop, so a section whose own event led to this change is not
      // destroyed while its code is still running.
      _body->deleteLater();
    }
    _body = buildSettingsSection(s.bodyId, {_context, SettingsWrite(_context.view)});
    _body->setParent(_scroll->widget());
    _bodyColumn->insertWidget(0, _body);
    _bodyId = s.bodyId;
    _scroll->verticalScrollBar()->setValue(0);
  }
  // eventFilter compares the left margin with 12 to tell whether narrow margins are in use, so the
  // two places must agree on that number.
  const int side = s.narrowMargins ? 12 : 24;
  _bodyColumn->setContentsMargins(side, s.wide ? 12 : 4, side, 32);
  if (_body) _body->setMaximumWidth(s.wide ? kSettingsBodyMaxWidth : QWIDGETSIZE_MAX);

  // With no rows made yet this does nothing; makeWide below sets their highlight itself.
  int i = 0;
  for (const SettingsNavGroup& g : s.groups)
    for (const SettingsNavRow& r : g.rows)
      if (i < _navRows.size()) _navRows[i++]->setSelected(r.selected);
  _singleTitle->setText(s.headerTitle);

  // Must come before the slot is chosen, because makeWide creates _wideSlot.
  if (s.wide && _navRows.isEmpty()) replaceLayer(kWide, _wide = makeWide());
  if (s.showIndex && _index->objectName().isEmpty()) replaceLayer(kIndex, _index = qobject_cast<QScrollArea*>(makeIndex()));
  QVBoxLayout* slot = s.wide ? _wideSlot : _singleSlot;
  if (_scroll->parentWidget() != slot->parentWidget()) {
    // Qt hides a widget when its parent changes, hence the show once it is in the new layout.
    _scroll->setParent(slot->parentWidget());
    slot->addWidget(_scroll, 1);
    _scroll->show();
  }
  _stack->setCurrentIndex(s.wide ? kWide : s.showIndex ? kIndex : kSingle);
}

void SettingsPage::replaceLayer(int layer, QWidget* made) {
  // The old widget is read from the stack because the caller has already put the new one in its
  // member. Inserting before removing keeps the positions: for layer 0 the new widget takes 0 and
  // the old one moves to 1, then the removal brings the other two back to 1 and 2.
  QWidget* old = _stack->widget(layer);
  _stack->insertWidget(layer, made);
  _stack->removeWidget(old);
  old->deleteLater();
}

bool SettingsPage::event(QEvent* event) {
  // The shell's plain properties, for callers that do not know the type.
  if (event->type() == QEvent::DynamicPropertyChange) {
    const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
    if (name == "shown") _shown = property("shown").toBool();
  }
  return QWidget::event(event);
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    const SettingsFrameSnapshot s = settingsFrameSnapshot(_frame, windowWidth());
    const int layer = s.wide ? kWide : s.showIndex ? kIndex : kSingle;
    // Lays out again only when the layer or the margin changes: going from 1000 to 900 does
    // nothing, while 821 to 820 leaves the wide layout.
    if (layer != _stack->currentIndex() || s.narrowMargins != (_bodyColumn->contentsMargins().left() == 12)) relayout();
  }
  return QWidget::eventFilter(watched, event);
}

void SettingsPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::BackButton && back()) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void SettingsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // As its own window the page has no filter installed, so its own resizes are handled here.
  if (window() == this) relayout();
}

void SettingsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The page may have been put in another window since it was last shown, so the filter moves
  // along with it. relayout then runs at this window's width and takes in changes made while the
  // page was hidden.
  if (window() != _watchedWindow) {
    if (_watchedWindow) _watchedWindow->removeEventFilter(this);
    _watchedWindow = window();
    if (_watchedWindow != this) _watchedWindow->installEventFilter(this);
  }
  relayout();
}

}  // namespace mp
