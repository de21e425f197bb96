/*
 * Builds the parts of all three layouts once and from then on only shows, hides and fills them.
 * Clicks and requests change _fields and call changed(); refresh() then computes a snapshot from
 * _fields, live state and width and hands it to the parts. Work that must wait until the new
 * section is on screen goes through afterNextFrame, whose probe reports a paint and so triggers
 * runAfterFrame. Menus and sheets answer later, so their handlers check that the window is still
 * visible before they act.
 */
#include "ui/shell/main_window_view.h"

#include "core/async/spawn.h"
#include "core/email/email_service.h"
#include "core/ports/app_window_shell.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "ui/add_menu/add_menu.h"
#include "ui/add_menu/start_add.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/watch_state.h"
#include "ui/shell/add_button.h"
#include "ui/shell/alert_overlay.h"
#include "ui/shell/bottom_nav.h"
#include "ui/shell/frame_probe.h"
#include "ui/shell/main_window_request.h"
#include "ui/shell/more_sheet.h"
#include "ui/shell/nav_rail.h"
#include "ui/shell/section_pages.h"
#include "ui/shell/sections.h"
#include "ui/shell/side_bar.h"
#include "ui/shell/update_banner.h"
#include "ui/shell/update_offer.h"
#include "ui/shell/utilities.h"
#include "ui/shell/window_bar.h"
#include "ui/openers/openers.h"
#include "ui/power/power_countdown.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/stop_talking_button.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mp {

namespace {
constexpr int kOverlayInset = 12;
constexpr int kFadeMs = 220;
constexpr double kFadeFrom = 0.25;

QWidget* divider(const Theme& theme, QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedWidth(1);
  // A plain QWidget paints no background by itself; this fills it with the palette's Window colour
  // set below.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, qcolor(theme.colors.hairline));
  line->setPalette(palette);
  return line;
}
}  // namespace

MainWindow::MainWindow(const ViewContext& context, MainWindowPorts ports, QWidget* parent)
    : ReactiveView(parent), _context(context), _ports(ports) {
  setObjectName(QStringLiteral("mainWindow"));
  setAutoFillBackground(true);
  const Theme& theme = *context.theme;
  auto goTo = [this](int section) { go(section); };
  auto bell = [this] {
    _fields.show(kToday);
    changed();
  };

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  _windowBar = new WindowBar(theme, ports.shell, this);
  root->addWidget(_windowBar);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  // Side bar and rail each hold their own set of utilities, so refresh() has to update the bell in
  // both.
  _sideUtilities = new Utilities(context, ports.shell, true, Qt::Horizontal, bell);
  _sideBar = new SideBar(theme, _sideUtilities, goTo, this);
  body->addWidget(_sideBar);
  _railUtilities = new Utilities(context, ports.shell, true, Qt::Vertical, bell);
  _rail = new NavRail(theme, _railUtilities, goTo, this);
  body->addWidget(_rail);
  _divider = divider(theme, this);
  body->addWidget(_divider);

  _content = new QWidget(this);
  _content->setObjectName(QStringLiteral("content"));
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (context.services.voice) {
    // The button shows itself only while something is spoken; the holder
    // follows the layout.
    _stopTalking = new QWidget(_content);
    _stopTalking->setObjectName(QStringLiteral("phoneStopTalking"));
    auto* holder = new QHBoxLayout(_stopTalking);
    holder->setContentsMargins(8, 0, 8, 0);
    holder->addWidget(new StopTalkingButton(theme, *context.services.voice, false, _stopTalking), 0, Qt::AlignLeft);
    column->addWidget(_stopTalking);
  }
  _banner = new UpdateBanner(
      theme,
      [this] {
        _fields.openSettings(QStringLiteral("updates"));
        changed();
      },
      [this] {
        if (_ports.updates) _ports.updates->download();
      },
      _content);
  column->addWidget(_banner);
  column->addWidget(new PowerCountdown(theme, context.services.powerTimer, QMargins(8, 4, 8, 0), _content));
  _pages = new SectionPages(
      PageContext{
          .view = context,
          .openers = &_ports.openers,
          .go = [this](const QString& request) { follow(request); },
          .ask = [this](const QString& prompt) { askAi(prompt); },
      },
      _fields, _content);
  _opacity = new QGraphicsOpacityEffect(_pages);
  // The effect is on only during a fade, so the pages otherwise paint directly, without the detour
  // through an offscreen image.
  _opacity->setEnabled(false);
  _pages->setGraphicsEffect(_opacity);
  column->addWidget(_pages, 1);
  body->addWidget(_content, 1);
  root->addLayout(body, 1);

  _bottomNav = new BottomNav(
      theme,
      [this](int section) {
        if (section < 0) {
          openMore();
          return;
        }
        // Picking a section here also clears the open note, even when Notes is picked again.
        _fields.tab = section;
        _fields.openNote.reset();
        changed();
      },
      this);
  root->addWidget(_bottomNav);

  // The overlay and the floating button are in no layout, so that they can lie over the pages;
  // place() positions them.
  _overlay = new AlertOverlay(context, _content);
  _floatingAdd = new AddButton(theme, AddButton::Form::regular, _content);
  connect(_floatingAdd, &AddButton::clicked, this, [this] { plus(_floatingAdd); });
  connect(_sideBar->newButton(), &AddButton::clicked, this, [this] { plus(_sideBar->newButton()); });
  connect(_rail->addButton(), &AddButton::clicked, this, [this] { plus(_rail->addButton()); });
  // The content can change size by itself, for example when the banner or a navigation bar
  // appears, so its own resize events are watched too.
  _content->installEventFilter(this);

  // Each layout's parts show on the first build, so the widths of the
  // others never make the window's minimum.
  for (QWidget* part : {static_cast<QWidget*>(_windowBar), static_cast<QWidget*>(_sideBar),
                        static_cast<QWidget*>(_rail), _divider, static_cast<QWidget*>(_bottomNav)})
    part->hide();

  _probe = new FrameProbe(this);
  // The queued connection is essential: the signal is sent from inside a paint event, and the
  // actions open dialogs, which must wait until painting is over.
  connect(_probe, &FrameProbe::painted, this, &MainWindow::runAfterFrame, Qt::QueuedConnection);

  watchAppState(this, *context.state);
  if (context.services.email) watch(context.services.email, &EmailService::changed);
  if (_ports.updates) watch(_ports.updates, &UpdateOffer::changed);
  connect(&_ports.shell, &AppWindowShell::request, this, &MainWindow::handle);
  // A request that came before this window existed is picked up here. It waits for the first frame
  // because handle() drops requests while the window is hidden.
  if (const auto pending = _ports.shell.takePendingRequest())
    afterNextFrame([this, request = *pending] { handle(request); });
}

MainWindow::~MainWindow() = default;

// To be called after each change to _fields. A visible window refreshes at once; a hidden one is
// only marked dirty.
void MainWindow::changed() {
  markDirty();
  if (isVisible()) refreshIfDirty();
}

void MainWindow::go(int section) {
  _fields.go(section);
  changed();
}

void MainWindow::askAi(const QString& prompt) {
  _fields.askAi(prompt);
  changed();
}

// Entry point for requests from the shell, which are ignored while the window is hidden. The pages
// call follow() directly.
void MainWindow::handle(const QString& text) {
  if (!isVisible()) return;
  follow(text);
}

// Writes only the fields the request sets, then queues its follow-up step. The step is queued
// before changed() but runs after a later paint, so the section has been switched by then. Text
// that is no request changes nothing.
void MainWindow::follow(const QString& text) {
  const auto request = parseRequest(text);
  if (!request) return;
  if (request->tab) _fields.tab = *request->tab;
  if (request->settingsSection) _fields.settingsSection = *request->settingsSection;
  if (request->openNote) _fields.openNote = request->openNote;
  using After = MainWindowRequest::After;
  switch (request->after) {
    case After::nothing:
      break;
    case After::newReminder:
      afterNextFrame([this] { _ports.openers.openReminderEditor(this, std::make_shared<Reminder>(), true); });
      break;
    case After::editReminder:
      // The reminder is looked up now, not when the action runs. If the id is unknown no editor
      // opens, yet the section still changes.
      if (ReminderPtr found = reads::reminderById(*_context.state, request->reminderId))
        afterNextFrame([this, found] { _ports.openers.openReminderEditor(this, found, false); });
      break;
    case After::googleCalendars:
      afterNextFrame([this] { _ports.openers.showGoogleCalendars(this); });
      break;
    case After::add:
      afterNextFrame([this, kind = request->kind] { add(kind); });
      break;
    case After::powerTimer:
      afterNextFrame([this] { _ports.openers.showPowerTimerDialog(this); });
      break;
    case After::medications:
      afterNextFrame([this] { _ports.openers.showMedicationsPage(this); });
      break;
    case After::medication:
      afterNextFrame([this, group = request->reminderId] { _ports.openers.openMedicationEditor(this, group); });
      break;
  }
  changed();
}

void MainWindow::add(AddKind kind) {
  if (!isVisible()) return;
  // Shopping has no editor to open: the window moves to the shopping input instead.
  if (kind == AddKind::shopping) {
    _fields.focusShopping();
    changed();
    return;
  }
  // The callback can come after the window is gone; the QPointer is null then and the id is
  // dropped.
  QPointer<MainWindow> self(this);
  startAdd(this, *_context.state, _ports.openers, kind, [self](const QString& id) {
    if (!self) return;
    self->_fields.openNoteById(id);
    self->changed();
  });
}

void MainWindow::plus(QWidget* button) {
  // The button's top right corner in window coordinates: a button 58 wide at (900, 600) gives
  // (958, 600).
  const QPoint corner = button->mapTo(button->window(), QPoint(button->width(), 0));
  runGuarded(
      this, showAddMenu(*_context.presenter, button, corner),
      [this](std::optional<AddKind> kind) {
        if (kind && isVisible()) add(*kind);
      },
      QStringLiteral("Add menu"));
}

// Shows the tiles of the last refresh and acts on the chosen value: -1 and -2 open pages over the
// current section, other values are section numbers.
void MainWindow::openMore() {
  runGuarded(
      this, showMoreSheet(*_context.presenter, *_context.theme, this, _snapshot.moreTiles),
      [this](std::optional<int> value) {
        if (!value || !isVisible()) return;
        if (*value == -1) {
          _ports.openers.showRoutinesWeek(this);
        } else if (*value == -2) {
          _ports.openers.showMedicationsPage(this);
        } else {
          _fields.show(*value);
          changed();
        }
      },
      QStringLiteral("More sheet"));
}

// Actions queued before the same frame run together, in the order they were added.
void MainWindow::afterNextFrame(std::function<void()> action) {
  _afterFrame.push_back(std::move(action));
  _probe->request();
}

void MainWindow::runAfterFrame() {
  // The list is emptied before the loop, so an action that queues another one does not change the
  // vector being walked; the new one waits for the next frame.
  auto actions = std::exchange(_afterFrame, {});
  QPointer<MainWindow> self(this);
  for (auto& action : actions) {
    // An action may close or destroy the window, so both are checked before each one. Those left
    // over are dropped, not kept for later.
    if (!self || !isVisible()) return;
    action();
  }
}

// Brings every part in line with a new snapshot, which is kept because openMore() reads its tiles.
void MainWindow::refresh() {
  _snapshot = mainWindowSnapshot(
      mainWindowInputs(*_context.state, _context.services, _ports.updates, static_cast<double>(width())), _fields);
  const MainWindowSnapshot& s = _snapshot;
  _windowBar->setVisible(s.windowBar);
  _sideBar->setVisible(s.layout == NavLayout::sideBar);
  _rail->setVisible(s.layout == NavLayout::rail);
  _divider->setVisible(s.layout != NavLayout::phone);
  _bottomNav->setVisible(s.layout == NavLayout::phone);
  if (_stopTalking) _stopTalking->setVisible(s.layout == NavLayout::phone);
  // Only the visible navigation gets the entries; the other two keep old ones until a refresh
  // shows them.
  if (s.layout == NavLayout::sideBar) _sideBar->apply(s.nav);
  if (s.layout == NavLayout::rail) _rail->apply(s.nav);
  if (s.layout == NavLayout::phone) _bottomNav->apply(s.nav);
  _sideUtilities->setBellCount(s.bellCount);
  _railUtilities->setBellCount(s.bellCount);
  _banner->apply(s.banner);
  _pages->apply(_fields);
  // fadeTab remembers the last section faded in, so a refresh caused by new data or a resize does
  // not start the fade again.
  if (_fields.fadeTab != _fields.tab) {
    _fields.fadeTab = _fields.tab;
    startFade();
  }
  _overlay->apply(s.overlay == OverlayKind::none ? nullptr : reads::newestAlert(*_context.state),
                  s.overlay == OverlayKind::cardAndDismissAll, static_cast<int>(s.overlayWidth));
  _floatingAdd->setVisible(s.floatingAdd);
  // Comes last, since the calls above decide the overlay's size and which floating parts are
  // visible.
  place();
}

void MainWindow::startFade() {
  if (!_fade) {
    _fade = new QVariantAnimation(this);
    _fade->setDuration(kFadeMs);
    _fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _opacity->setOpacity(v.toDouble()); });
    connect(_fade, &QVariantAnimation::finished, this, [this] { _opacity->setEnabled(false); });
  }
  // A section change during a fade starts over from the beginning instead of letting two fades
  // mix.
  _fade->stop();
  _fade->setStartValue(kFadeFrom);
  _fade->setEndValue(1.0);
  // The low opacity is set before the effect is switched on, so the new page does not flash at an
  // older value.
  _opacity->setOpacity(kFadeFrom);
  _opacity->setEnabled(true);
  _fade->start();
}

void MainWindow::place() {
  if (_overlay->isVisible()) {
    const QMargins room = AlertOverlay::kShadowRoom;
    // Adding back the shadow room puts the card, not its shadow, 12 pixels from the edges. With
    // content 1000 wide and an overlay of 420, x is 1000 - 12 - 420 + 20 = 588, so the card spans
    // 608 to 988; y is 12 - 8 = 4, so the card starts at 12.
    _overlay->move(_content->width() - kOverlayInset - _overlay->width() + room.right(), kOverlayInset - room.top());
    _overlay->raise();
  }
  if (_floatingAdd->isVisible()) {
    _floatingAdd->move(_content->width() - _floatingAdd->width() - 16, _content->height() - _floatingAdd->height() - 16);
    _floatingAdd->raise();
  }
  // The probe must stay uncovered, as an opaque widget above it could keep its paint event from
  // coming and leave queued actions waiting.
  _probe->raise();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // The layout, the bottom bar's titles and the overlay's width follow the width.
  markDirty();
  if (isVisible()) refreshIfDirty();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only reacts to the resize; the event itself still goes on to the content.
  if (watched == _content && event->type() == QEvent::Resize) place();
  return ReactiveView::eventFilter(watched, event);
}

}  // namespace mp
