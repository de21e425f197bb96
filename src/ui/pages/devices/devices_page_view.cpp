/*
 * Builds the Devices page once and then redraws it from snapshots. While the page is shown a timer
 * asks RemoteControl for fresh data, and refresh() computes a new DevicesPageSnapshot and hands it
 * to the widgets. A click on a card looks the device up again by id and starts a coroutine that
 * may ask something first and then ends in send(). _inFlight holds at most one action per device
 * while its command is being sent, and it is checked both at the click and after each dialog. The
 * coroutines can outlive the page, so they test a QPointer after a wait before touching members.
 */
#include "ui/pages/devices/devices_page_view.h"

#include "core/async/spawn.h"
#include "core/remote/remote_control.h"
#include "core/state/app_state.h"
#include "core/sync/sync_service.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/page_header.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/kit/spinner.h"
#include "ui/pages/devices/device_card.h"
#include "ui/kit/kind_button.h"
#include "ui/pages/devices/devices_page_parts.h"
#include "ui/pages/devices/remote_dialogs.h"
#include "ui/pages/devices/remote_look.h"
#include "ui/theme/theme_style.h"

#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr auto kDevicesRefreshPeriod = seconds(4);

const QString kIntro = QStringLiteral(
    "Turn your PC off, restart it, lock it or put it to sleep (now or at a time), ring your phone, or send a message. "
    "Works from anywhere for devices signed in with the same Google account.");

QFrame* devicesPanel(const QString& name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setProperty("card", true);
  return panel;
}

}  // namespace

// Without remote control or sync the page is a single label and the constructor returns early.
// _scroll then stays null, which sync() and resumed() take as the sign that there is nothing to
// refresh. Otherwise every section is built here, and refresh() shows, hides and fills them.
DevicesPage::DevicesPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("devicesPage"));
  const Theme& t = *_context.view.theme;
  RemoteControl* remote = _context.view.services.remote;
  SyncService* sync = _context.view.services.sync;
  auto* outer = columnOf(this, 0);
  if (!remote || !sync) {
    auto* away = new QLabel(QStringLiteral("Devices are not available here."), this);
    away->setObjectName(QStringLiteral("devicesUnavailable"));
    away->setAlignment(Qt::AlignCenter);
    outer->addWidget(away, 1);
    return;
  }
  // The title starts where the cards below it do.
  outer->addWidget(new PageHeader(t, QStringLiteral("Your devices"), QString(), {}, QMargins(16, 20, 16, 8), this));
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("devicesScroll"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  makeSeeThrough(_scroll);
  auto* content = new QWidget(_scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 0, 16, 24);
  column->setSpacing(12);
  QLabel* intro = makeMutedLabel(t, t.text.bodyMedium.size, content);
  intro->setObjectName(QStringLiteral("devicesIntro"));
  intro->setText(kIntro);
  column->addWidget(intro);

  _signIn = devicesPanel(QStringLiteral("devicesSignIn"), content);
  {
    auto* box = new QVBoxLayout(_signIn);
    box->setContentsMargins(16, 14, 16, 14);
    box->setSpacing(8);
    auto* head = new QLabel(QStringLiteral("Sign in to control your devices"), _signIn);
    head->setFont(themeFont(t, 15, 700));
    head->setWordWrap(true);
    QLabel* about = makeMutedLabel(t, t.text.bodyMedium.size, _signIn);
    about->setText(QStringLiteral("Sign in with the same Google account on each device; they show up here."));
    QPushButton* signIn = makeKindButton(t, QStringLiteral("signIn"), QStringLiteral("Sign in with Google"), {},
                                            QStringLiteral("login"), _signIn);
    box->addWidget(head);
    box->addWidget(about);
    box->addWidget(signIn, 0, Qt::AlignLeft);
    connect(signIn, &QPushButton::clicked, this, [sync] { spawn(sync->signIn(), QStringLiteral("sign in")); });
  }
  column->addWidget(_signIn);

  _spinner = new Spinner(t.colors.primary, 28, content);
  _spinner->setObjectName(QStringLiteral("devicesLoading"));
  column->addWidget(_spinner, 0, Qt::AlignHCenter);

  _error = new QLabel(content);
  _error->setObjectName(QStringLiteral("devicesError"));
  // The error text comes from outside the page; as plain text it can't be taken for markup.
  _error->setTextFormat(Qt::PlainText);
  _error->setWordWrap(true);
  _error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(recentToneColor(RecentTone::amber, t))));
  column->addWidget(_error);

  _noOthers = devicesPanel(QStringLiteral("noOtherDevices"), content);
  {
    auto* box = new QVBoxLayout(_noOthers);
    box->setContentsMargins(16, 14, 16, 14);
    _noOthersText = makeMutedLabel(t, t.text.bodyMedium.size, _noOthers);
    _noOthersText->setTextFormat(Qt::PlainText);
    box->addWidget(_noOthersText);
  }
  column->addWidget(_noOthers);

  _cardsBox = new QWidget(content);
  _cardsBox->setObjectName(QStringLiteral("deviceCards"));
  _cards = std::make_unique<KeyedChildren>(columnOf(_cardsBox, 12));
  column->addWidget(_cardsBox);

  // The switch only writes the setting. The new value comes back through the settings watch below
  // and setValues(), so the setting stays the one source.
  _thisDevice = new ThisDevicePanel(
      t, [this] { spawn(rename(), QStringLiteral("rename this device")); },
      [state = _context.view.state](bool on) { state->updateSettings([on](Settings& s) { s.remoteAllow = on; }); },
      content);
  column->addWidget(_thisDevice);

  auto* lately = new QLabel(QStringLiteral("Lately"), content);
  lately->setObjectName(QStringLiteral("latelyHeading"));
  lately->setFont(themeFont(t, 15, 700));
  lately->setContentsMargins(0, 8, 0, 0);
  _lately = lately;
  column->addWidget(_lately);
  _recentBox = devicesPanel(QStringLiteral("recentCommands"), content);
  auto* recent = new QVBoxLayout(_recentBox);
  recent->setContentsMargins(16, 6, 16, 6);
  recent->setSpacing(0);
  _recent = std::make_unique<KeyedChildren>(recent);
  column->addWidget(_recentBox);
  column->addStretch(1);
  _scroll->setWidget(content);
  outer->addWidget(_scroll, 1);

  watch(remote, &RemoteControl::changed);
  watch(sync, &SyncService::changed);
  // Of the app state, the page's facts read only the settings, which feed the allow switch and the
  // time format; changes to other collections are filtered out.
  watch(_context.view.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // "seen 5 min ago" and the ages of the latest commands move on with the clock.
  watch(_context.view.state, &AppState::minuteTicked);
  // Coming back to the application doesn't change "shown", so setShown() would not notice it.
  // resumed() asks at once instead of waiting for the next tick.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) resumed();
  });
  setShown(property("shown").toBool());
}

DevicesPage::~DevicesPage() = default;

bool DevicesPage::event(QEvent* event) {
  // Qt sends this event whenever a dynamic property is set, which is how the flag gets here
  // without a direct call. The event still goes on to the base class.
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "shown")
    setShown(property("shown").toBool());
  return ReactiveView::event(event);
}

// Repeating the same value does nothing, so the timer isn't restarted and no extra refresh goes
// out. markDirty() is needed besides sync() because visibility picks between the loading and
// waiting modes.
void DevicesPage::setShown(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  sync();
  markDirty();
}

// Stopping first means a hidden or unavailable page simply leaves the timer off. A shown page asks
// at once rather than leaving the first request to the timer.
void DevicesPage::sync() {
  _tick.stop();
  RemoteControl* remote = _context.view.services.remote;
  if (!_shown || !remote || !_scroll) return;
  spawn(remote->refresh(), QStringLiteral("devices: refresh"));
  _tick.startPeriodic(kDevicesRefreshPeriod, [remote] { spawn(remote->refresh(), QStringLiteral("devices: refresh")); });
}

// Both calls are spawned, so the refresh doesn't wait for hello() to finish. The periodic timer is
// left as it is.
void DevicesPage::resumed() {
  RemoteControl* remote = _context.view.services.remote;
  if (!_shown || !remote || !_scroll) return;
  spawn(remote->hello(), QStringLiteral("devices: announcing"));
  spawn(remote->refresh(), QStringLiteral("devices: refresh"));
}

// Returns a copy, so callers can hold the device across a wait while a refresh changes the list.
std::optional<RemoteDevice> DevicesPage::deviceById(const QString& id) const {
  if (RemoteControl* remote = _context.view.services.remote)
    for (const RemoteDevice& device : remote->devices)
      if (device.id == id) return device;
  return std::nullopt;
}

// The lookup happens at the click: an id that has left the list does nothing, and neither does one
// with a command in flight. The step gets the device as it is now, not as the card last drew it.
void DevicesPage::forDevice(const QString& id, QCoro::Task<> (DevicesPage::*step)(RemoteDevice)) {
  if (const std::optional<RemoteDevice> device = deviceById(id); device && !_inFlight.contains(id))
    spawn((this->*step)(*device), QStringLiteral("devices: command"));
}

void DevicesPage::refresh() {
  RemoteControl* remote = _context.view.services.remote;
  SyncService* sync = _context.view.services.sync;
  if (!remote || !sync) return;
  const Theme& t = *_context.view.theme;
  AppState& state = *_context.view.state;
  // _shown and _inFlight go in beside the service state, so a change to either needs markDirty()
  // to reach the screen.
  DevicesPageSnapshot s = devicesPageSnapshot(devicesFacts(state, remote, sync, _shown, _inFlight), state.settings());
  const bool list = s.mode == DevicesMode::list;
  _signIn->setVisible(s.mode == DevicesMode::signIn);
  _spinner->setVisible(s.mode == DevicesMode::loading);
  setPlainText(_error, s.error);
  _error->setVisible(list && !s.error.isEmpty());
  setPlainText(_noOthersText, s.noOthers);
  _noOthers->setVisible(list && !s.noOthers.isEmpty());
  _cardsBox->setVisible(list);
  _thisDevice->setVisible(list);
  _lately->setVisible(list && !s.recent.isEmpty());
  _recentBox->setVisible(list && !s.recent.isEmpty());

  _cards->begin();
  for (const DeviceCardSnapshot& card : s.cards) {
    // The callbacks hold the id by value and look the device up on each click, because the
    // snapshot entry is replaced with every refresh.
    const QString id = card.id;
    auto* view = _cards->keep<DeviceCard>(QStringLiteral("device.") + id, [&] {
      DeviceCard::Calls calls{
          .onAction =
              [this, id](const QString& action) {
                // Repeats the check of forDevice(), whose step takes only a device, while
                // confirmThenSend() needs the action too.
                if (const std::optional<RemoteDevice> device = deviceById(id); device && !_inFlight.contains(id))
                  spawn(confirmThenSend(*device, action), QStringLiteral("devices: command"));
              },
          .onSchedule = [this, id] { forDevice(id, &DevicesPage::schedule); },
          .onMessage = [this, id] { forDevice(id, &DevicesPage::message); },
      };
      return new DeviceCard(t, _context.view.presenter, std::move(calls), _cardsBox);
    });
    view->setCard(card);
  }
  _cards->end();
  _thisDevice->setValues(s.thisName, s.allow);

  _recent->begin();
  for (const RecentRowSnapshot& row : s.recent)
    _recent->keep<RecentCommandRow>(row.key, [&] { return new RecentCommandRow(t, _recentBox); })->setRow(row);
  _recent->end();
  _snapshot = std::move(s);
}

// The in-flight entry is made before the first wait, so a second click on the same device is
// refused from then on. The parameters are taken by value and live in the coroutine frame,
// whatever happens to the device list meanwhile.
QCoro::Task<> DevicesPage::send(RemoteDevice device, QString action, std::optional<Time> at, QString text) {
  RemoteControl* remote = _context.view.services.remote;
  if (!remote) co_return;
  QPointer<DevicesPage> self(this);
  const bool wasOnline = device.online;
  _inFlight.insert(device.id, action);
  markDirty();
  auto sending = remote->send(device, action, at, text);
  const std::optional<QString> error = co_await std::move(sending);
  // Gone meanwhile: the command went out all the same; its outcome is not shown.
  if (!self) co_return;
  // Removed on success and failure alike, or the card would stay disabled.
  _inFlight.remove(device.id);
  markDirty();
  // An error replaces the usual text. On success the wording follows the online state from before
  // the wait, and a time in `at` makes it count as timed.
  const QString told = error ? *error : remoteSentText(device, wasOnline, action, at.has_value());
  auto snack = _context.view.presenter->snackbar(this, SnackRequest{.text = told});
  co_await std::move(snack);
}

// Only actions for which asksFirst() holds show a question; the rest go straight to send(),
// without a time or text.
QCoro::Task<> DevicesPage::confirmThenSend(RemoteDevice device, QString action) {
  QPointer<DevicesPage> self(this);
  if (asksFirst(action)) {
    ConfirmRequest request{.title = remoteConfirmTitle(device, action),
                           .message = remoteConfirmText(device, action),
                           .confirmLabel = remoteLook(action).label,
                           .cancelLabel = QStringLiteral("Not now")};
    auto asking = _context.view.presenter->confirm(this, std::move(request));
    const bool yes = co_await std::move(asking);
    // The order counts: self must be tested before _inFlight, which is a member. The in-flight
    // check is repeated because another command to this device may have started while the question
    // was open.
    if (!yes || !self || _inFlight.contains(device.id)) co_return;
  }
  auto sending = send(std::move(device), std::move(action), std::nullopt, QString());
  co_await std::move(sending);
}

// A cancelled dialog gives no value, and a text of only spaces is treated the same way. What goes
// out is trimmed: " Dinner " is sent as "Dinner".
QCoro::Task<> DevicesPage::message(RemoteDevice device) {
  QPointer<DevicesPage> self(this);
  auto asking = askRemoteMessage(_context.view, this, device.name);
  const std::optional<QString> text = co_await std::move(asking);
  if (!self || !text || text->trimmed().isEmpty() || _inFlight.contains(device.id)) co_return;
  auto sending = send(std::move(device), QStringLiteral("message"), std::nullopt, text->trimmed());
  co_await std::move(sending);
}

// Works like message(), but the answer brings both the action and its time, so for an offline
// device the snack bar leaves out the 3-minute remark.
QCoro::Task<> DevicesPage::schedule(RemoteDevice device) {
  QPointer<DevicesPage> self(this);
  auto asking = showRemoteScheduleDialog(_context.view, this, device);
  const std::optional<RemoteScheduleAnswer> answer = co_await std::move(asking);
  if (!self || !answer || _inFlight.contains(device.id)) co_return;
  auto sending = send(std::move(device), answer->action, answer->at, QString());
  co_await std::move(sending);
}

// No value means cancelled and leaves the setting alone. An empty answer is a real one:
// remoteNameToStore() turns it, like the computer's own name, into an empty remoteName.
QCoro::Task<> DevicesPage::rename() {
  RemoteControl* remote = _context.view.services.remote;
  if (!remote) co_return;
  QPointer<DevicesPage> self(this);
  auto asking = askDeviceName(_context.view, this, remote->name(), AppState::deviceName());
  const std::optional<QString> name = co_await std::move(asking);
  if (!self || !name) co_return;
  const QString stored = remoteNameToStore(*name, AppState::deviceName());
  _context.view.state->updateSettings([&stored](Settings& s) { s.remoteName = stored; });
}

}  // namespace mp
