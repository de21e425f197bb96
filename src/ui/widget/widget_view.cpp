/*
 * Draws the widget's card and keeps it in step with the app. A change marks the view dirty; a
 * refresh then takes one new snapshot and passes it to the header, alerts, add panel and sections.
 * Open editor and add panel are held in `_view`, which feeds the next snapshot. Rows are built in
 * steps: enough for the first frame, then more while unbuilt rows lie near the visible part. That
 * growth waits for the first paint, and each step queues the next, so the event loop runs in
 * between.
 */
#include "ui/widget/widget_view.h"

#include "core/email/email_service.h"
#include "core/phone/phone_hub.h"
#include "core/ports/desktop_steps.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/grows_near_viewport.h"
#include "ui/kit/section_label.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/phone/phone_sections.h"
#include "ui/power/power_countdown.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/add_panel.h"
#include "ui/widget/ask_box_view.h"
#include "ui/widget/email_widget_section.h"
#include "ui/widget/widget_actions.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_header_view.h"
#include "ui/widget/widget_placed_sections.h"
#include "ui/widget/widget_section_view.h"
#include "ui/widget/widget_undo_bar.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace mp {

namespace {

// Everything but a history entry alone can change what the card shows.
bool concernsTheCard(Collections changed) { return changed != Collections(Collection::history); }

}  // namespace

// The first row budget is the set height divided by the shortest row, plus one for the remainder
// the division drops, and at least 8. The later budget starts from the same number. `_sections`
// has no layout yet and gets it further down, once the agenda exists.
WidgetView::WidgetView(const ViewContext& ctx, QWidget* parent)
    : ReactiveView(parent),
      _ctx(ctx),
      _sections(nullptr),
      _firstRows(std::max<qsizetype>(8, qRound(ctx.state->settings().widgetHeight) / kShortestRow + 1)),
      _rowBudget(_firstRows) {
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("widgetView"));
  const Theme& t = *ctx.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 8, 10, 10);
  column->setSpacing(4);

  _headerActions = new WidgetHeaderActions(ctx, this,
                                           {.addOpen = [this] { return _view.addKind.has_value(); },
                                            .closeAdd = [this] { closeAdd(); },
                                            .openAdd = [this](AddKind kind) {
                                              // Sets the kind outright, unlike toggleAdd(): asking
                                              // for the kind already open leaves its panel open.
                                              _view.addKind = kind;
                                              refreshAddPanel();
                                            }});
  _header = new WidgetHeader(ctx, _headerActions);
  column->addWidget(_header);
  column->addWidget(new PowerCountdown(t, ctx.services.powerTimer));
  _askBox = new WidgetAskBox(ctx, [this] { enterApp(QStringLiteral("assistant")); });
  column->addWidget(_askBox);

  auto* alerts = new QWidget;
  _alertColumn = new QVBoxLayout(alerts);
  _alertColumn->setContentsMargins(0, 0, 0, 0);
  _alertColumn->setSpacing(4);
  _dismissAll = new DismissAllAlerts(ctx, QMargins(6, 0, 2, 0));
  _alertColumn->addWidget(_dismissAll);
  _moreAlerts = new QPushButton;
  _moreAlerts->setObjectName(QStringLiteral("moreAlerts"));
  _moreAlerts->setProperty("kind", QStringLiteral("text"));
  _moreAlerts->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
  connect(_moreAlerts, &QPushButton::clicked, this, [this] { enterApp(QStringLiteral("alerts")); });
  _alertColumn->addWidget(_moreAlerts, 0, Qt::AlignLeft);
  column->addWidget(alerts);

  auto* addSlot = new QWidget;
  _addSlot = new QVBoxLayout(addSlot);
  _addSlot->setContentsMargins(0, 0, 0, 0);
  // Hidden until refreshAddPanel() has a panel to put in it, so the empty slot takes no space in
  // the column.
  addSlot->hide();
  column->addWidget(addSlot);

  _scroll = new QScrollArea;
  _scroll->setObjectName(QStringLiteral("widgetAgenda"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  makeSeeThrough(_scroll);
  auto* agenda = new QWidget;
  auto* sections = new QVBoxLayout(agenda);
  sections->setContentsMargins(0, 0, 0, 0);
  sections->setSpacing(0);
  sections->addStretch(1);
  _sections = KeyedChildren(sections);
  _scroll->setWidget(agenda);
  column->addWidget(_scroll, 1);
  // Scrolling brings unbuilt rows closer, so each move checks whether more are needed.
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearViewport(); });

  _allClear = new EmptyHint(t, QStringLiteral("wb_sunny"), QStringLiteral("All clear"),
                            QStringLiteral("Nothing due. Enjoy it."));
  _allClear->setObjectName(QStringLiteral("allClear"));
  column->addWidget(_allClear, 1, Qt::AlignCenter);

  _clickThrough = new QLabel(QStringLiteral("Click-through · Ctrl+Alt+B to interact"));
  _clickThrough->setObjectName(QStringLiteral("clickThrough"));
  _clickThrough->setAlignment(Qt::AlignCenter);
  _clickThrough->setFont(themeFont(t, 11, 500));
  _clickThrough->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  column->addWidget(_clickThrough);
  // Over the agenda's bottom, outside the layout: offering and withdrawing it
  // moves no row.
  _undoBar = new WidgetUndoBar(t, this);
  // Reads the click-through hint's size and visibility, so that label has to exist by now.
  placeUndoBar();

  // Created after the undo bar, because it takes the bar's hook.
  _actions = new WidgetActions(ctx, this,
                               {.setEditing =
                                    [this](std::optional<QString> id) {
                                      // The snapshot decides which row becomes the editor, so the
                                      // change needs a full refresh, not just a touch to one row.
                                      _view.editingId = std::move(id);
                                      markDirty();
                                    },
                                .offerUndo = _undoBar->hook()});

  watch(ctx.state, &AppState::changed, concernsTheCard);
  // Time alone changes the card: at midnight the day lists move on, and a power countdown can run
  // out.
  watch(ctx.state, &AppState::minuteTicked);
  // The services from here on are optional; one that is null is simply not watched.
  if (ctx.services.desktop) watch(ctx.services.desktop, &DesktopSteps::interactiveChanged);
  if (ctx.services.phoneHub) watch(ctx.services.phoneHub, &PhoneHub::changed);
  if (ctx.services.email) watch(ctx.services.email, &EmailService::changed);
}

WidgetSectionView* WidgetView::sectionView(const QString& key) const {
  // Looks the view up by object name among the agenda's direct children, so the name has to equal
  // the section's key. Null for a key whose widget is of another type, such as mail or phone.
  return _scroll->widget()->findChild<WidgetSectionView*>(key, Qt::FindDirectChildrenOnly);
}

void WidgetView::enterApp(const QString& request) { _actions->enterApp(request); }

void WidgetView::toggleAdd(AddKind kind) {
  _view.addKind = _view.addKind == kind ? std::nullopt : std::optional<AddKind>(kind);
  refreshAddPanel();
}

void WidgetView::closeAdd() {
  _view.addKind.reset();
  refreshAddPanel();
}

// Brings the panel in line with `_view.addKind`. It also runs on every refresh, so a panel of the
// right kind is kept as it is, and only a closed or changed kind retires it.
void WidgetView::refreshAddPanel() {
  const std::optional<AddKind> kind = _view.addKind;
  if (_addPanel && (!kind || _addPanel->kind() != *kind)) {
    // Later: the panel's own key or button may be what led here.
    _addPanel->hide();
    _addPanel->deleteLater();
    // Forgotten at once although it is deleted later, so the lines below can create its successor
    // in the same call.
    _addPanel = nullptr;
  }
  _addSlot->parentWidget()->setVisible(kind.has_value());
  _header->setAddOpen(kind.has_value());
  if (!kind || _addPanel) return;
  const QString more = addPanelSnapshot(*kind).moreRequest;
  _addPanel = new AddPanel(_ctx, *kind,
                           {.close = [this] { closeAdd(); },
                            .more =
                                [this, more] {
                                  // Closing retires the panel that holds this callback; as it is
                                  // only deleted later, the callback can still go on to
                                  // enterApp().
                                  closeAdd();
                                  enterApp(more);
                                }});
  _addSlot->addWidget(_addPanel);
}

bool WidgetView::eventFilter(QObject* watched, QEvent* event) {
  // The alert card's right-click opens the menu that answers it.
  if (event->type() == QEvent::ContextMenu && watched == _alertCard && !_alertKey.isEmpty()) {
    _actions->alertMenu(_alertKey, static_cast<QContextMenuEvent*>(event)->globalPos());
    // Ends the event here, so it does not travel up to contextMenuEvent() and open the options
    // menu as well.
    return true;
  }
  return ReactiveView::eventFilter(watched, event);
}

void WidgetView::contextMenuEvent(QContextMenuEvent* event) {
  _headerActions->openOptions(event->globalPos());
  event->accept();
}

void WidgetView::refreshAlerts() {
  const WidgetAlerts& a = _snapshot.alerts;
  _dismissAll->refresh();
  if (!a.first) {
    delete _alertCard;
    _alertKey.clear();
  } else if (_alertCard && _alertKey == a.first->alert.key) {
    // The same alert keeps its card and only takes the new data; a different key gets a new card
    // below.
    _alertCard->setAlert(a.first);
  } else {
    delete _alertCard;
    _alertCard = new AlertCard(_ctx, a.first, false);
    _alertCard->installEventFilter(this);
    _alertKey = a.first->alert.key;
    // Position 1 is under the dismiss-all row and above the "more" button.
    _alertColumn->insertWidget(1, _alertCard);
  }
  _moreAlerts->setText(a.more);
  _moreAlerts->setVisible(!a.more.isEmpty());
  // Hides the whole column, not just its parts, so that without alerts it leaves no gap in the
  // card.
  _alertColumn->parentWidget()->setVisible(a.first != nullptr);
}

void WidgetView::refresh() {
  // Without a desktop service the card counts as interactive, so the click-through hint stays off.
  const WidgetSurroundings around{
      .interactive = _ctx.services.desktop ? _ctx.services.desktop->interactive() : true,
      .email = _ctx.services.email,
      .phone = _ctx.services.phoneHub,
  };
  // Stored first because every step below reads it, as does buildNearViewport() later on.
  _snapshot = widgetSnapshot(*_ctx.state, _view, around, now());
  _header->setSnapshot(widgetHeaderSnapshot(*_ctx.state, _view.addKind.has_value(), _snapshot.now));
  _askBox->refresh(_snapshot.fontScale);

  refreshAlerts();
  refreshAddPanel();

  applySections();
  _scroll->setVisible(!_snapshot.allClear);
  _allClear->setVisible(_snapshot.allClear);
  _clickThrough->setVisible(_snapshot.clickThrough);
  // Comes after the hint's visibility is set, since the bar sits above the hint when that shows.
  placeUndoBar();
}

void WidgetView::placeUndoBar() {
  const QMargins m = layout()->contentsMargins();
  const int h = _undoBar->sizeHint().height();
  int bottom = height() - m.bottom();
  // isVisibleTo() tells whether the hint would show with the card, so it also works before the
  // card is on screen. In a card 400 high with a bottom margin of 10, a bar of 30 starts at 360; a
  // hint of 16 plus the spacing of 4 lifts it to 340.
  if (_clickThrough->isVisibleTo(this)) bottom -= _clickThrough->sizeHint().height() + layout()->spacing();
  _undoBar->setGeometry(m.left(), bottom - h, width() - m.left() - m.right(), h);
  _undoBar->raise();
}

void WidgetView::applySections() {
  // Until the first frame every section, placed or own, takes its rows in
  // order from what the card can show; after it the own sections share the
  // budget that grows near the viewport, and each placed one has its own.
  const bool firstFrame = !_drawn;
  qsizetype budget = firstFrame ? _firstRows : _rowBudget;
  _sections.begin();
  // Emptied on each pass, so no pointer stays behind for a section that has gone.
  _placed.clear();
  for (const WidgetSection& s : _snapshot.sections) {
    // Example for the first frame with 12 rows: a placed section that builds 5 leaves 7, an own
    // section that uses those 7 leaves 0, and later ones get 0. After that frame placed sections
    // take nothing from the shared budget.
    const qsizetype placedRows = firstFrame ? budget : _firstRows;
    if (QWidget* placed = keepPlacedSection(_sections, s, _ctx, _actions, _snapshot.fontScale, placedRows)) {
      _placed.insert(s.key, placed);
      if (auto* grows = dynamic_cast<GrowsNearViewport*>(placed); grows && firstFrame)
        budget = std::max<qsizetype>(0, budget - grows->built());
      continue;
    }
    if (s.kind == WidgetSectionKind::phone) {
      auto* phone = _sections.keep<PhoneWidgetSection>(
          s.key, [&] { return new PhoneWidgetSection(_ctx, [this] { enterApp(QStringLiteral("phone")); }); });
      phone->setScale(_snapshot.fontScale);
      continue;
    }
    if (s.kind == WidgetSectionKind::mail) {
      _sections.keep<EmailWidgetSection>(s.key, [&] {
        return new EmailWidgetSection(_ctx, _undoBar->hook(), [this] { enterApp(QStringLiteral("inbox")); });
      })->setScale(_snapshot.fontScale);
      continue;
    }
    auto* view = _sections.keep<WidgetSectionView>(s.key, [&] { return new WidgetSectionView(_ctx, _actions); });
    // A place kept for a section drawn elsewhere shows nothing and builds nothing.
    if (!s.drawn) {
      // The widget is still kept under its key, which holds the section's place in the order.
      view->hide();
      continue;
    }
    // setSection() returns what it used of the budget; the clamp keeps a section from being handed
    // a negative one.
    budget -= view->setSection(s, _snapshot.fontScale, std::max<qsizetype>(0, budget));
  }
  _sections.end();
  // Queued, so it runs once this pass is over. It is also what continues the growth when
  // buildNearViewport() has called this method.
  QMetaObject::invokeMethod(this, &WidgetView::buildNearViewport, Qt::QueuedConnection);
}

// Takes at most one growth step per call, for the first section in card order that has unbuilt
// rows near the viewport. It stops when those rows start too far down or when none are left.
void WidgetView::buildNearViewport() {
  // The first frame shows the rows built so far; the rest follow it.
  if (!_drawn) {
    _growAfterFirstFrame = true;
    return;
  }
  // Laying out moves the scroll bar, which calls here again.
  if (_measuring) return;
  QWidget* agenda = _scroll->widget();
  _measuring = true;
  // Forces pending layout through now, so the positions measured below match the rows just built.
  agenda->layout()->activate();
  _measuring = false;
  // The lowest position worth building: scrolled to 200 with a viewport of 500, rows that start
  // down to 700 + kBuildAhead are wanted.
  const int reach = _scroll->verticalScrollBar()->value() + _scroll->viewport()->height() + kBuildAhead;
  for (const WidgetSection& s : _snapshot.sections) {
    // A placed section grows on a budget of its own; the card's sections share one.
    QWidget* placed = _placed.value(s.key);
    auto* grows = dynamic_cast<GrowsNearViewport*>(placed);
    const WidgetSectionView* own = placed ? nullptr : sectionView(s.key);
    const QWidget* view = grows ? placed : own;
    // Mail and phone sections that are not placed have no view of either type and are skipped
    // here, like hidden ones.
    if (!view || !view->isVisibleTo(agenda)) continue;
    const int top = grows ? grows->pendingTop() : own->pendingTop();
    // A negative top means that the section has no rows waiting.
    if (top < 0) continue;
    // Returns rather than going on, because every later section lies further down still.
    if (view->mapTo(agenda, QPoint(0, top)).y() > reach) return;
    if (grows) {
      grows->raiseBudget(kRowStep);
      // A placed section grows without applySections(), so the next check has to be queued here;
      // the other branch gets it from that call.
      QMetaObject::invokeMethod(this, &WidgetView::buildNearViewport, Qt::QueuedConnection);
    } else {
      _rowBudget += kRowStep;
      applySections();
    }
    return;
  }
}

void WidgetView::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // The bar is outside the layout, so nothing else moves it when the card's size changes.
  placeUndoBar();
  // A taller card can reach more rows. When a refresh is already due it is left to that, as
  // applySections() queues the same check.
  if (!isDirty()) buildNearViewport();
}

void WidgetView::paintEvent(QPaintEvent*) {
  if (!_drawn) {
    _drawn = true;
    // Runs the growth held back before the first paint. It is queued, so no widgets are created in
    // the middle of painting, and the exchange clears the request.
    if (std::exchange(_growAfterFirstFrame, false))
      QMetaObject::invokeMethod(this, &WidgetView::buildNearViewport, Qt::QueuedConnection);
  }
  const Theme& t = *_ctx.theme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  const double r = t.measures.cardRadius;
  // The half-pixel inset centres the 1-pixel outline within the edge pixels, so it is neither cut
  // off nor blurred over two. Outside the rounded corners nothing is painted and the translucent
  // window shows through.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  p.fillPath(card, qcolor(t.colors.background));
  p.setPen(QPen(qcolor(t.colors.hairline), 1));
  p.drawPath(card);
}

}  // namespace mp
