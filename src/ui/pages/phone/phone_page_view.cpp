/*
 * Builds the phone page's widgets once and fills them from a new snapshot at each refresh(). The
 * page watches the hub, the cloud link, sync, the settings and the minute tick, while a new search
 * or app choice calls refresh() directly. refresh() hands the snapshot to applyBanner, applyChips
 * and applyBody, which keep what has not changed where they can. The speak and layout buttons
 * write to the settings and leave their own look to the next refresh. The menu and the snack bar
 * wait in coroutines, which check that the page still exists before they go on with it.
 */
#include "ui/pages/phone/phone_page_view.h"

#include "core/async/spawn.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/sync/sync_service.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/search_field.h"
#include "ui/kit/section_label.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/kit/sizes.h"
#include "ui/pages/phone/phone_viewer.h"
#include "ui/phone/phone_card_grid.h"
#include "ui/phone/phone_read_out_dialog.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kPhoneConnectedGreen = 0xFF3DD68C;
constexpr Argb kPhoneBannerRed = 0xFFFF5C6C;

// A button's text takes a single & as the mark of a shortcut key and does not show it; "A&B" has
// to go in as "A&&B" to be read as written.
QString phoneChipText(const QString& text) {
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// The context must carry a theme and a state, which are used without a test; the hub, the cloud
// link and sync may each be null. refresh() and the apply methods use the widgets made here
// without testing them, so a new one has to exist before the call to applyMargins() at the end.
PhoneInboxPage::PhoneInboxPage(PageContext context, QWidget* parent)
    : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("phonePage"));
  const Theme& t = *_context.view.theme;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget(this);
  outer->addWidget(_content);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(10);

  _header = new QHBoxLayout;
  _header->setSpacing(6);
  auto* icon = new QLabel(_content);
  icon->setPixmap(materialIcon(QStringLiteral("phonelink_ring"), qcolor(t.colors.primary), 24).pixmap(24, 24));
  _header->addWidget(icon);
  auto* title = new QLabel(QStringLiteral("Phone"), _content);
  title->setObjectName(QStringLiteral("phoneTitle"));
  title->setFont(themeFont(t, 24, 800));
  _header->addWidget(title);
  _count = new QLabel(_content);
  _count->setObjectName(QStringLiteral("phoneCount"));
  _count->setFont(themeFont(t, 15, 500));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  _header->addSpacing(4);
  _header->addWidget(_count);
  _cloud = new QLabel(_content);
  _cloud->setObjectName(QStringLiteral("phoneConnected"));
  _cloud->setPixmap(materialIcon(QStringLiteral("cloud_done"), qcolor(kPhoneConnectedGreen), 18).pixmap(18, 18));
  _cloud->setToolTip(QStringLiteral("Connected through your account"));
  _header->addWidget(_cloud);
  _header->addStretch(1);
  // Made without a tip, and with an icon that is only a start: refresh() sets both from the
  // settings. The same goes for the layout button.
  _speak = headerButton(QStringLiteral("phoneSpeakToggle"), QStringLiteral("volume_up"), QString());
  connect(_speak, &QToolButton::clicked, this, [this] { toggleSpeak(); });
  _layoutToggle = headerButton(QStringLiteral("phoneLayoutToggle"), QStringLiteral("view_agenda"), QString());
  connect(_layoutToggle, &QToolButton::clicked, this, [this] { toggleLayout(); });
  _more = headerButton(QStringLiteral("phoneMoreMenu"), QStringLiteral("more_vert"), QStringLiteral("More"));
  connect(_more, &QToolButton::clicked, this, [this] { spawn(openMoreMenu(), QStringLiteral("phone page menu")); });
  // headerButton only makes a button; it gets its place here, after the stretch, which puts the
  // three at the right edge.
  for (QToolButton* b : {_speak, _layoutToggle, _more}) _header->addWidget(b);
  column->addLayout(_header);

  // The slot keeps the banner's place in the column while applyBanner throws one banner away and
  // makes another.
  _bannerSlot = new QWidget(_content);
  _bannerLayout = new QVBoxLayout(_bannerSlot);
  column->addWidget(_bannerSlot);

  _searchRow = new QWidget(_content);
  auto* searchRow = new QHBoxLayout(_searchRow);
  searchRow->setContentsMargins(0, 0, 0, 0);
  _search = makeSearchField(t, QStringLiteral("phoneSearch"), QStringLiteral("Search notifications"), _searchRow);
  connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
  searchRow->addWidget(_search);
  column->addWidget(_searchRow);

  _chipsScroll = new QScrollArea(_content);
  _chipsScroll->setObjectName(QStringLiteral("phoneChips"));
  makeSeeThrough(_chipsScroll);
  _chipsScroll->setFixedHeight(48);
  _chipsScroll->setWidgetResizable(true);
  _chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The wheel still scrolls a row wider than the page; a bar would cover the chips.
  _chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent, because setWidget() below hands it to the scroll area, which then owns
  // it.
  auto* chipsRow = new QWidget;
  _chipsLayout = new QHBoxLayout(chipsRow);
  _chipsLayout->setSpacing(8);
  _chipsLayout->addStretch(1);
  _chips = std::make_unique<KeyedChildren>(_chipsLayout);
  _chipsScroll->setWidget(chipsRow);
  column->addWidget(_chipsScroll);

  // Cards and hint share this one place; applyBody turns to the one that fits the snapshot.
  _body = new QStackedWidget(_content);
  _scroll = new QScrollArea(_body);
  _scroll->setObjectName(QStringLiteral("phoneCards"));
  makeSeeThrough(_scroll);
  // Lets the cards' widget follow the width of the viewport, from which the grid works out its
  // columns.
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->verticalScrollBar()->setSingleStep(24);
  auto* cards = new QWidget;
  auto* cardsColumn = new QVBoxLayout(cards);
  cardsColumn->setContentsMargins(0, 0, 0, 12);
  _grid = new PhoneCardGrid(_context.view, cards);
  _grid->setObjectName(QStringLiteral("phoneGrid"));
  cardsColumn->addWidget(_grid);
  // Takes up the spare height, so that a few cards stay at the top.
  cardsColumn->addStretch(1);
  _scroll->setWidget(cards);
  _body->addWidget(_scroll);
  _emptySlot = new QWidget(_body);
  _emptyLayout = new QVBoxLayout(_emptySlot);
  _emptyLayout->addStretch(1);
  _body->addWidget(_emptySlot);
  column->addWidget(_body, 1);

  // A null service is passed over here as in refresh(), so the page also works without it.
  if (PhoneHub* hub = _context.view.services.phoneHub) watch(hub, &PhoneHub::changed);
  if (PhoneCloud* cloud = _context.view.services.phoneCloud) watch(cloud, &PhoneCloud::changed);
  if (SyncService* sync = _context.view.services.sync) watch(sync, &SyncService::changed);
  // Changes to other collections are let go by, since the settings are all that refresh() reads
  // from the state.
  watch(_context.view.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  watch(_context.view.state, &AppState::minuteTicked);
  // Gives _margin its first value, which applyBody needs for the column rule.
  applyMargins();
}

// Defined here, where KeyedChildren is a complete type, as the unique_ptr in _chips needs to
// delete it.
PhoneInboxPage::~PhoneInboxPage() = default;

QToolButton* PhoneInboxPage::headerButton(const QString& name, const QString& icon, const QString& tip) {
  const Theme& t = *_context.view.theme;
  auto* b = new QToolButton(_content);
  b->setObjectName(name);
  b->setIcon(materialIcon(icon, qcolor(t.colors.muted), 22));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

void PhoneInboxPage::setSearch(const QString& text) {
  if (_filter.search == text) return;
  _filter.search = text;
  // At once: a keystroke shows its result before the next one.
  refresh();
}

// No app means "All". There is no early return for the same choice: a click on the selected chip
// has just unchecked it, and the refresh checks it again. The value is passed as a copy because
// applyChips drops the connection whose lambda held it.
void PhoneInboxPage::setApp(std::optional<QString> app) {
  _filter.app = std::move(app);
  refresh();
}

void PhoneInboxPage::toggleSpeak() {
  const bool on = !_context.view.state->settings().phoneSpeak;
  // Only the setting is written; the button's icon and tip follow when the change comes back
  // through the watched state.
  _context.view.state->updateSettings([on](Settings& s) { s.phoneSpeak = on; });
  const QString text = on ? QStringLiteral("Phone notifications will be read aloud.")
                          : QStringLiteral("Phone notifications won't be read aloud. They still show here and on the widget.");
  ViewContext ctx = _context.view;
  QPointer<PhoneInboxPage> self(this);
  // Captures nothing and takes all it needs as parameters: a coroutine keeps its parameters in its
  // own frame, but captures live in the lambda, which is gone when toggleSpeak returns while the
  // snack bar still waits.
  auto asking = [](ViewContext c, QPointer<PhoneInboxPage> page, QString says) -> QCoro::Task<> {
    auto shown = c.presenter->snackbar(page, {.text = says, .action = QStringLiteral("Choose apps"), .waits = true});
    const bool chosen = co_await std::move(shown);
    // The page may have been deleted during the wait, which leaves the QPointer null; the dialog
    // needs it as its parent.
    if (!chosen || !page) co_return;
    auto dialog = showPhoneReadOutDialog(c, page);
    co_await std::move(dialog);
  };
  spawn(asking(ctx, self, text), QStringLiteral("phone read-aloud snack bar"));
}

void PhoneInboxPage::toggleLayout() {
  const bool grid = !_context.view.state->settings().notesGrid;
  // notesGrid is the field the snapshot takes its grid flag from, so this one setting turns both
  // the cards' layout and this button's icon.
  _context.view.state->updateSettings([grid](Settings& s) { s.notesGrid = grid; });
}

QCoro::Task<> PhoneInboxPage::openMoreMenu() {
  // Waiting does not keep the page alive. `self` tells whether it is still there afterwards, and
  // `ctx` is a copy that can be used without it.
  QPointer<PhoneInboxPage> self(this);
  const ViewContext ctx = _context.view;
  // The label and the enabled state of the clear entry are those of the last refresh, and stay so
  // while the menu is open.
  QList<MenuEntry> entries{
      {.key = QStringLiteral("clear"), .label = _snapshot.clearLabel, .icon = QStringLiteral("clear_all"),
       .destructive = true, .enabled = _snapshot.clearEnabled},
      {.key = QStringLiteral("readout"), .label = QStringLiteral("Read aloud: which apps…"),
       .icon = QStringLiteral("record_voice_over")},
      {.key = QStringLiteral("settings"), .label = QStringLiteral("Phone notification settings…"),
       .icon = QStringLiteral("settings")},
  };
  auto asking = ctx.presenter->menu(_more, std::move(entries));
  const std::optional<QString> chosen = co_await std::move(asking);
  // A menu closed without a choice ends here, and so does a page that has gone; the uses of `this`
  // further down rely on this test.
  if (!chosen || !self) co_return;
  if (*chosen == u"clear") {
    if (PhoneHub* hub = ctx.services.phoneHub) clearPhoneItems(*hub, ctx.services.phoneCloud, &ctx.state->settings());
  } else if (*chosen == u"readout") {
    auto dialog = showPhoneReadOutDialog(ctx, this);
    co_await std::move(dialog);
  } else if (*chosen == u"settings") {
    // `go` may be unset, and then the choice does nothing.
    if (_context.go) _context.go(QStringLiteral("settings:phone"));
  }
}

// `index` counts within the cards of the last snapshot, after filter and search, which is the list
// given to the grid. The viewer gets a list of its own, because a refresh replaces _snapshot while
// the viewer may still be open.
void PhoneInboxPage::openCard(qsizetype index) {
  QList<PhoneItemPtr> items;
  for (const PhoneCardEntry& e : _snapshot.cards) items.append(e.item);
  spawn(openPhoneViewer(_context.view, this, items, index), QStringLiteral("phone viewer"));
}

void PhoneInboxPage::refresh() {
  const ViewServices& services = _context.view.services;
  // A missing service leaves its fields at their defaults. With `sync` false the sign-in banner is
  // not offered, as there would be nothing to sign in to.
  PhoneLinkFacts link;
  if (const PhoneCloud* cloud = services.phoneCloud) {
    link.cloud = true;
    link.connected = cloud->connected();
    link.error = cloud->error();
  }
  if (const SyncService* sync = services.sync) {
    link.sync = true;
    link.signedIn = sync->signedIn();
  }
  // Kept as a member because the menu and openCard read it later: what a click acts on is then
  // what the page last showed.
  _snapshot = phonePageSnapshot(_context.view.state->settings(), services.phoneHub, link, _filter);
  const PhonePageSnapshot& s = _snapshot;
  const Theme& t = *_context.view.theme;

  // Without a hub the page is the hint alone.
  for (int i = 0; i < _header->count(); ++i)
    if (QWidget* w = _header->itemAt(i)->widget()) w->setVisible(s.hub);
  _count->setText(QString::number(s.count));
  // Has to follow the loop above, which shows the header's widgets whenever there is a hub; this
  // one also needs a live connection.
  _cloud->setVisible(s.hub && s.connected);
  _speak->setIcon(materialIcon(s.speak ? QStringLiteral("volume_up") : QStringLiteral("volume_off"),
                               qcolor(t.colors.muted), 22));
  _speak->setToolTip(s.speak ? QStringLiteral("Reading them aloud (tap to stop)")
                             : QStringLiteral("Not read aloud (tap to read them aloud)"));
  // The icon is that of the layout a tap leads to, with a matching tip, whereas the speak button
  // shows the present state.
  _layoutToggle->setIcon(materialIcon(s.grid ? QStringLiteral("view_agenda") : QStringLiteral("grid_view"),
                                      qcolor(t.colors.muted), 22));
  _layoutToggle->setToolTip(s.grid ? QStringLiteral("List view") : QStringLiteral("Grid view"));
  applyBanner();
  _searchRow->setVisible(s.searchShown);
  applyChips();
  applyBody();
}

void PhoneInboxPage::applyBanner() {
  const std::optional<PhoneBanner>& b = _snapshot.banner;
  // The banner is made anew only when this text changes, so a refresh does not swap a button under
  // the pointer. Icon and action are left out because phoneBannerOf ties them to the text, button
  // and error flag; a banner that differs in those two alone would need them added here.
  const QString signature = b ? b->text + b->button + QString::number(b->error) : QString();
  _bannerSlot->setVisible(b.has_value());
  if (signature == _bannerSignature) return;
  _bannerSignature = signature;
  if (_banner) {
    // Hidden at once, since deleteLater() waits for the event loop and the old banner would show
    // beside the new one. It is not deleted on the spot because a click on its own button may be
    // what led here.
    _banner->hide();
    _banner->deleteLater();
    _banner = nullptr;
  }
  if (!b) return;
  const Theme& t = *_context.view.theme;
  const Argb color = b->error ? kPhoneBannerRed : t.colors.primary;
  _banner = new QWidget(_bannerSlot);
  _banner->setObjectName(QStringLiteral("phoneBanner"));
  _banner->setAttribute(Qt::WA_StyledBackground);
  QColor fill = qcolor(color);
  fill.setAlphaF(0.10);
  // The name selector keeps the fill and the round corners to the banner itself; without it the
  // labels and the button inside would take them on too.
  _banner->setStyleSheet(QStringLiteral("#phoneBanner { background: rgba(%1,%2,%3,%4); border-radius: 12px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha()));
  auto* row = new QHBoxLayout(_banner);
  row->setContentsMargins(14, 10, 10, 10);
  row->setSpacing(10);
  auto* icon = new QLabel(_banner);
  icon->setPixmap(materialIcon(b->icon, qcolor(color), 20).pixmap(20, 20));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QLabel(_banner);
  text->setObjectName(QStringLiteral("phoneBanner.text"));
  text->setWordWrap(true);
  setPlainText(text, b->text);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(b->error ? color : t.colors.text)));
  row->addWidget(text, 1);
  if (!b->button.isEmpty()) {
    auto* button = new QPushButton(b->button, _banner);
    button->setObjectName(QStringLiteral("phoneBanner.button"));
    button->setProperty("kind", QStringLiteral("text"));
    // Copied out, since `b` refers into _snapshot, which a later refresh replaces before the
    // button is clicked.
    const PhoneBanner::Action action = b->action;
    connect(button, &QPushButton::clicked, this, [this, action] {
      if (action == PhoneBanner::Action::turnOn) {
        _context.view.state->updateSettings([](Settings& s) { s.phoneEnabled = true; });
      } else if (action == PhoneBanner::Action::signIn && _context.view.services.sync) {
        spawn(_context.view.services.sync->signIn(), QStringLiteral("sign in"));
      }
    });
    row->addWidget(button, 0, Qt::AlignVCenter);
  }
  _bannerLayout->addWidget(_banner);
}

void PhoneInboxPage::applyChips() {
  const QList<PhoneAppChip>& chips = _snapshot.chips;
  _chipsScroll->setVisible(!chips.isEmpty());
  _chips->begin();
  for (const PhoneAppChip& chip : chips) {
    // Asked for by key and not by label, because the label ends in a count that changes as items
    // come and go. The factory sets what stays the same for a chip; the lines after it set what
    // may differ from round to round.
    auto* b = _chips->keep<QPushButton>(chip.key, [&] {
      auto* made = new QPushButton;
      made->setProperty("chip", true);
      made->setCheckable(true);
      made->setCursor(Qt::PointingHandCursor);
      return made;
    });
    b->setText(phoneChipText(chip.label));
    setQuietly(b, chip.selected);
    // The choice of this round; an earlier round's connection goes first.
    b->disconnect(this);
    // Captures the app itself, as `chip` refers into a snapshot that will be replaced. Since a
    // button can serve many rounds, an old connection left in place would make one click call
    // setApp several times.
    connect(b, &QPushButton::clicked, this, [this, app = chip.app] {
      setApp(app);
    });
  }
  _chips->end();
}

void PhoneInboxPage::applyBody() {
  const PhonePageSnapshot& s = _snapshot;
  const bool grid = s.grid;
  const int margin = _margin;
  // The rule is given the grid's own width, which is the viewport's less margin − 6 on each side,
  // and adds that back. A viewport of 1000 with margin 20 leaves 972, and 972 + 40 − 12 = 1000
  // gives 3 columns. Both values are captured as copies, so a new margin or layout needs the rule
  // set again.
  _grid->setColumnRule([grid, margin](int width) { return phonePageColumns(width + 2 * margin - 12, grid); }, 6);
  _grid->setCards(s.cards, 1, [this](qsizetype index) { openCard(index); });
  // Tested after setCards, so an empty list reaches the grid too and no old cards stay behind the
  // hint.
  if (!s.cards.isEmpty()) {
    _body->setCurrentWidget(_scroll);
    return;
  }
  const QString signature = s.emptyTitle + s.emptyText;
  if (signature != _emptySignature) {
    _emptySignature = signature;
    // Null the first time, which delete allows; later it also takes the old hint out of the
    // layout.
    delete _empty;
    _empty = new EmptyHint(*_context.view.theme, QStringLiteral("phone_android"), s.emptyTitle, s.emptyText, _emptySlot);
    _empty->setObjectName(QStringLiteral("phoneEmpty"));
    // Place 0 is above the stretch added in the constructor, which keeps the hint at the top.
    _emptyLayout->insertWidget(0, _empty);
  }
  _body->setCurrentWidget(_emptySlot);
}

void PhoneInboxPage::applyMargins() {
  // Goes by the whole window's width, not the page's, so a page narrower than 600 in a wider
  // window still gets the margin of 20.
  _margin = phonePageMargin(window() ? window()->width() : width());
  const int m = _margin;
  _header->setContentsMargins(m, 0, m - 8, 0);
  _bannerLayout->setContentsMargins(m, 0, m, 0);
  _searchRow->layout()->setContentsMargins(m, 0, m, 0);
  _chipsLayout->setContentsMargins(m, 0, m, 0);
  // A card sits 6 inside its slot, so the grid starts 6 further out and the cards line up with the
  // search field at m. The 12 at the bottom is the same as in the constructor, as this call sets
  // all four sides.
  _scroll->widget()->layout()->setContentsMargins(m - 6, 0, m - 6, 12);
  _emptyLayout->setContentsMargins(m, 24, m, 0);
}

void PhoneInboxPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // Read before applyMargins() overwrites it. The grid's column rule holds a copy of the margin,
  // so crossing 600 means running applyBody() again; a page already marked dirty is left to its
  // refresh, which does that itself.
  const int was = _margin;
  applyMargins();
  if (was != _margin && !isDirty()) applyBody();
}

}  // namespace mp
