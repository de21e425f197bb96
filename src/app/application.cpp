/*
 * Builds the program's services inside one long-lived Application object and wires them to each
 * other. startApplication makes that object and spawns start, which hooks up the ways to quit and
 * then runs the list from steps one entry after another. Most entries build a service from members
 * filled by earlier entries and put a pointer to it in services, which the views get in the last
 * step. Many of those pointers are plain borrowed ones, so the order of the list and the object's
 * unending life are what keep them valid. The ports given to the state exist from the beginning
 * but are bound to real services later.
 */
#include "app/application.h"

#include "app/mail_sentences.h"
#include "app/new_mail_handler.h"
#include "app/new_phone_handler.h"
#include "app/phone_settings_migration.h"
#include "app/present_chain.h"
#include "app/read_out_gate.h"
#include "app/root_view.h"
#include "app/router_speaker.h"
#include "app/services.h"
#include "app/start_failure.h"
#include "app/start_steps.h"
#include "app/state_shell_commands.h"
#include "app/state_updater.h"
#include "app/sync_service_refresh.h"
#include "app/updater_offer.h"
#include "app/voice_ready_notice.h"
#include "core/assistant/email_mail_reader.h"
#include "core/assistant/pindle_chat.h"
#include "core/async/spawn.h"
#include "core/dictation/dictation.h"
#include "core/email/email_service.h"
#include "core/habits/habits.h"
#include "core/habits/tip_announcer.h"
#include "core/logging/log_categories.h"
#include "core/net/http_client.h"
#include "core/notifications/notifications.h"
#include "core/phone/apply_phone_settings.h"
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_choices.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_hub_lan.h"
#include "core/phone/phone_item_actions.h"
#include "core/power/power_timer_service.h"
#include "core/refresh/email_refresh.h"
#include "core/refresh/refresher.h"
#include "core/remote/desktop_commands.h"
#include "core/remote/remote_control.h"
#include "core/ports/desktop_ports.h"
#include "core/state/app_state.h"
#include "core/store/file_worker.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "core/sync/sync_service.h"
#include "core/updater/built_in_release.h"
#include "core/updater/updater.h"
#include "core/voice/cloud_voice.h"
#include "core/voice/local_voice.h"
#include "core/voice/voice_router.h"
#include "platform/autostart/linux_autostart.h"
#include "core/channels/channel_names.h"
#include "core/channels/channel_registry.h"
#include "platform/channels/channel_recogniser.h"
#include "platform/channels/runner_channels.h"
#include "platform/clipboard/linux_clipboard.h"
#include "platform/color_scheme/linux_color_scheme.h"
#include "platform/desktop_shell/desktop_shell.h"
#include "platform/desktop_shell/desktop_shell_app_window.h"
#include "platform/desktop_shell/desktop_shell_steps.h"
#include "platform/desktop_shell/shell_state.h"
#include "platform/dictation/linux_recognizer.h"
#include "platform/dictation/microphone_source.h"
#include "platform/dictation/recognition_channel.h"
#include "platform/displays/linux_displays.h"
#include "platform/firewall/linux_firewall.h"
#include "platform/fullscreen/linux_fullscreen.h"
#include "platform/hotkeys/xcb_hotkeys.h"
#include "platform/notifications/linux_notifications.h"
#include "platform/process/linux_process_runner.h"
#include "platform/power/linux_power.h"
#include "platform/secrets/keyring_protector.h"
#include "platform/session/termination_signals.h"
#include "platform/tray/linux_tray.h"
#include "platform/updater/linux_update_installer.h"
#include "platform/updater/self_updating_layout.h"
#include "platform/voices/linux_sherpa_tts.h"
#include "platform/voices/linux_system_voice.h"
#include "platform/window/linux_window.h"
#include "ui/openers/editor_openers.h"
#include "ui/openers/placeholder_openers.h"
#include "ui/shell/main_window_view.h"
#include "ui/theme/icon_font.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <cstdio>
#include <future>
#include <memory>

namespace mp {

namespace {

// Counted from the "voice pack" step, so the download does not compete with the rest of the
// start-up.
constexpr Duration kVoicePackDelay = seconds(20);
// Ten minutes to the first tip. The two-hour timer is armed in the same step, so it counts from
// the start-up and not from this first tip.
constexpr Duration kFirstTip = seconds(600);
constexpr Duration kTipEvery = seconds(7200);
// Ten minutes between two calls of the hub's prune.
constexpr Duration kPhonePruneEvery = seconds(600);

// Everything the program builds, kept for the life of the process.
struct Application {
  // Dereferences launch.channels, so the caller must have ruled out null, as startApplication
  // does. The served function captures this, which ties the object to its address: it must be
  // neither moved nor destroyed while the channel can be called.
  Application(const AppLaunch& launch)
      : arguments(launch.arguments),
        hostWindow(launch.window),
        channels(*launch.channels),
        runnerChannels(*launch.channels),
        channelRecogniser(*launch.channels) {
    // The recogniser lives here, in the application library: it serves the
    // runner's speech-recognition channel, over which dictation reaches it.
    channels.serve(QString::fromLatin1(mp::channels::kSpeechRecognition),
                   [this](QString method, QVariant args) { return recognitionChannel.invoke(method, args); });
  }

  // Hands out addresses of members, so the result is good only while this object lives. It is
  // called by the first real step, when the speaker, the mail summary and the toasts have nothing
  // behind them yet; the steps "speech", "mail summary" and "notifications" supply that later
  // through the same objects. The presenter fills two roles, alerts and toasts.
  DesktopPorts ports() {
    return DesktopPorts{
        .speaker = &speaker,
        .alertPresenter = &presenter,
        .toasts = &presenter,
        .fullScreen = &fullScreen,
        .audio = &runnerChannels,
        .recogniser = &channelRecogniser,
        .browser = &runnerChannels,
        .mail = &emailSummary,
    };
  }

  // Only builds the list; the work happens when start passes it to runStartSteps.
  std::vector<StartStep> steps();
  // The folder holding "data", "voices" and "voice-cache".
  QString supportFolder() const { return QFileInfo(state->dataFolder()).path(); }

  QStringList arguments;
  // Borrowed from the runner. The root view is put into its layout at the end, and a quit before
  // the shell exists deletes it.
  QWidget* hostWindow;
  ChannelRegistry& channels;
  RunnerChannels runnerChannels;

  // Ports handed to the state before it loads; filled as the services come.
  PresentChain presenter;
  // Has no voice until the "speech" step binds it, though the state and the chat are given its
  // address earlier.
  RouterSpeaker speaker;
  EmailSummary emailSummary;
  LinuxFullScreenTest fullScreen;
  // Must stay above the recogniser, which takes a reference to it, just as the recogniser must
  // stay above the channel: members are constructed in the order they are declared.
  MicrophoneSource microphone;
  LinuxRecognizer recogniser{microphone};
  RecognitionChannel recognitionChannel{recogniser};
  ChannelRecogniser channelRecogniser;

  HttpClient http;
  LinuxNotifications toastService;
  LinuxSystemVoice systemVoice;
  LinuxClipboard clipboard;
  LinuxColorScheme colorScheme;
  LinuxDisplays displays;
  LinuxTray tray;
  std::unique_ptr<XcbHotkeys> hotkeys;
  std::unique_ptr<LinuxWindow> window;
  TerminationSignals terminationSignals;

  // Null until "load state" is through. Later steps dereference it without a check, which is why
  // that step is marked as needed.
  std::shared_ptr<AppState> state;
  std::unique_ptr<AppStateForShell> shellState;
  std::unique_ptr<DesktopShell> shell;
  std::unique_ptr<StateShellCommands> commands;
  std::unique_ptr<LinuxAutostart> autostart;
  std::unique_ptr<Notifications> notifications;
  std::unique_ptr<LocalVoice> localVoice;
  std::unique_ptr<CloudVoice> cloudVoice;
  std::unique_ptr<VoiceRouter> router;
  std::unique_ptr<Dictation> dictation;
  std::unique_ptr<VoiceReadyNotice> voiceReady;
  std::unique_ptr<NewMailHandler> mailHandler;
  std::unique_ptr<NewPhoneHandler> phoneHandler;
  // Kept as a member because the remote control, built many steps later, is given a reference to
  // the same store.
  std::shared_ptr<Store> syncStore;
  std::unique_ptr<SyncService> syncService;
  std::unique_ptr<RemoteControl> remote;
  std::unique_ptr<LinuxPower> power;
  std::unique_ptr<PowerTimerService> powerTimer;
  std::unique_ptr<SyncServiceRefresh> syncRefresh;
  std::unique_ptr<PhoneHub> phoneHub;
  std::unique_ptr<PhoneHubLan> phoneHubLan;
  std::unique_ptr<PhoneLan> phoneLan;
  std::unique_ptr<PhoneCloud> phoneCloud;
  LinuxProcessRunner processRunner;
  std::unique_ptr<LinuxFirewall> firewall;
  std::unique_ptr<EmailRefresh> emailRefresh;
  std::unique_ptr<Refresher> refresher;
  std::unique_ptr<EmailMailReader> mailReader;
  std::unique_ptr<PindleChat> chat;
  std::unique_ptr<DesktopShellAppWindow> appWindow;
  std::unique_ptr<DesktopShellSteps> desktopSteps;
  std::unique_ptr<PlaceholderOpeners> placeholders;
  std::unique_ptr<EditorOpeners> openers;
  std::unique_ptr<LinuxUpdateInstaller> installer;
  std::unique_ptr<Updater> updater;
  std::unique_ptr<UpdaterOffer> updateOffer;
  // Filled piece by piece by the steps. Email and secrets are shared here; most other entries are
  // plain pointers to objects that the members above own.
  Services services;
  // Not owned here: adding it to the host window's layout makes it a child of that window, which
  // deletes it.
  RootView* root = nullptr;

  Timer voicePackTimer;
  Timer firstTipTimer;
  Timer tipTimer;
  Timer phonePruneTimer;
  // A step the rest needed failed: the program only waits to end.
  bool failed = false;
  // A quit began (a signal, the session's end): the start-up builds nothing more.
  bool quitting = false;

  // A new main window each time app mode is entered; the root view deletes it when left.
  QWidget* makeMainWindow(const ViewContext& ctx, DesktopShell& desktopShell);
  // Needs phoneLan, so it is called first by the "phone server" step and afterwards from the
  // connection made there.
  void applyPhone();
};

// The window is new on each call, but the shell adapter and the openers are made on the first call
// and shared by later windows. The placeholders come before the editor openers, which take a
// reference to them. updateOffer may be null, when the program does not update itself.
QWidget* Application::makeMainWindow(const ViewContext& ctx, DesktopShell& desktopShell) {
  if (!appWindow) appWindow = std::make_unique<DesktopShellAppWindow>(desktopShell);
  if (!openers) {
    placeholders = std::make_unique<PlaceholderOpeners>(ctx);
    openers = std::make_unique<EditorOpeners>(ctx, *placeholders);
  }
  return new MainWindow(ctx, MainWindowPorts{.shell = *appWindow, .openers = *openers, .updates = updateOffer.get()});
}

void Application::applyPhone() {
  PhoneLan* lan = phoneLan.get();
  // The LAN server is passed as three functions, so applyPhoneSettings can ask whether it runs and
  // switch it without knowing its type. They hold a plain pointer and rely on phoneLan outliving
  // the call.
  applyPhoneSettings(state->settings(), phoneHub.get(),
                     PhoneLanSwitch{
                         .running = [lan] { return lan->running(); },
                         .start = [lan] { lan->start(); },
                         .stop = [lan] { lan->stop(); },
                     });
}

// The other devices learn of a new, moved or cancelled timer; the countdown's
// 30-second notifications change neither and are not announced.
void announcePowerTimerChanges(PowerTimer& timer, RemoteControl& remote) {
  // With remote as the context object, the connection ends when either side is destroyed, so the
  // captured references do not dangle. The pair starts with the timer's present values: a timer
  // already pending here is not announced until something about it changes.
  QObject::connect(&timer, &PowerTimer::changed, &remote,
                   [&timer, &remote, announced = std::pair{timer.pendingAt(), timer.action()}]() mutable {
                     // Moving a timer from 22:00 to 22:30 changes the first half of the pair and
                     // is announced; a signal that leaves time and action as they were stops at
                     // the comparison.
                     const std::pair current{timer.pendingAt(), timer.action()};
                     if (current == announced) return;
                     // Stored before the announcement is spawned, so a further signal while it is
                     // under way is compared with the new values and does not announce them twice.
                     announced = current;
                     spawn(remote.hello(), QStringLiteral("remote: announcing"));
                   });
}

// The gate reads the settings and the full-screen test each time it is asked, so a changed setting
// counts from the next alert on. It holds references, and both objects must outlive it.
ReadOutGate gateOver(AppState& state, FullScreenTest& fullScreen) {
  return [&state, &fullScreen]() { return readOutAllowed(state.settings(), &fullScreen); };
}

// The order is a dependency order: a step may use what stands above it, and moving one up can hand
// it a null pointer. Steps marked needed build what others dereference blindly; the rest may fail,
// so their products are checked for null where later code depends on them optionally.
std::vector<StartStep> Application::steps() {
  auto step = [](const char* name, std::function<QCoro::Task<>()> run) {
    return StartStep{QString::fromLatin1(name), std::move(run)};
  };
  // A step whose products the later steps use without checking.
  auto needed = [](const char* name, std::function<QCoro::Task<>()> run) {
    // The third value sets the needed flag, which step leaves at its default.
    return StartStep{QString::fromLatin1(name), std::move(run), true};
  };
  // Turns plain work into a coroutine that ends without suspending. The captures of a coroutine
  // lambda live in the lambda object and not in the coroutine's frame, so the step's function must
  // stay alive until its task is done; this holds for the waiting steps below as well.
  auto now = [](std::function<void()> work) -> std::function<QCoro::Task<>()> {
    return [work = std::move(work)]() -> QCoro::Task<> {
      work();
      co_return;
    };
  };
  // An empty function marks a step with nothing to run. Calling it would throw
  // std::bad_function_call, so it has to be tested before use.
  auto waits = [] { return std::function<QCoro::Task<>()>{}; };
  std::vector<StartStep> list;

  // The toolkit is up: the runner made the application object before calling in.
  list.push_back(step("toolkit", waits()));

  list.push_back(needed("load state", [this]() -> QCoro::Task<> {
    // The ports go in before the services behind them exist; only their addresses matter at this
    // point.
    auto loading = AppState::load(ports(), &http);
    state = co_await std::move(loading);
    services.state = state.get();
    services.clipboard = &clipboard;
    services.http = &http;
    services.browser = &runnerChannels;
  }));

  // Needs the loaded state, which the shell sees through shellState and changes through commands.
  list.push_back(needed("desktop shell", now([this] {
    window = std::make_unique<LinuxWindow>(*hostWindow);
    // Mapped with the root view in it, not as an empty frame before.
    window->holdFirstShow();
    shellState = std::make_unique<AppStateForShell>(*state);
    shell = std::make_unique<DesktopShell>(*window, displays, *shellState);
    commands = std::make_unique<StateShellCommands>(*state);
    hotkeys = std::make_unique<XcbHotkeys>();
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The launcher, not this version's folder: the next log-in starts whatever version is current.
    autostart = std::make_unique<LinuxAutostart>(configHome, launcherPath(QCoreApplication::applicationDirPath()));
    // The desk holds plain pointers to members and is set before the shell starts, so the tray,
    // hotkeys and commands are in place by then. The commands get their mail and voice parts in
    // later steps.
    shell->setDesk(ShellDesk{
        .tray = &tray,
        .hotkeys = hotkeys.get(),
        .commands = commands.get(),
        .applyStartup = [this](bool on) { autostart->apply(on); },
        .trayIcon = QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/tray.ico"),
    });
    // Gives the alert presenter its window; until here the state's alert port had none.
    presenter.setWindow(shell.get());
    colorScheme.start();
    shell->start(startedByAutostart(arguments));
    desktopSteps = std::make_unique<DesktopShellSteps>(*shell);
    services.desktop = desktopSteps.get();
  })));

  list.push_back(step("notifications", [this]() -> QCoro::Task<> {
    notifications = std::make_unique<Notifications>(*state, toastService);
    // The presenter gets the toasts only after init has finished. If init throws, the presenter is
    // left without them and, as the step is not marked needed, the start-up does not depend on it.
    auto starting = notifications->init();
    co_await std::move(starting);
    presenter.setToasts(notifications.get());
  }));

  list.push_back(needed("secrets", [this]() -> QCoro::Task<> {
    // Runs before mail, sync, speech and chat, which are all built with the opened secrets.
    auto opening = openSecrets(state->dataFolder(), makeKeyringProtector());
    services.secrets = co_await std::move(opening);
  }));

  list.push_back(needed("mail service", [this]() -> QCoro::Task<> {
    auto opening = openStoreIn(state->dataFolder());
    auto store = co_await std::move(opening);
    // Shared and not unique, because the body loaders made in the "new mail" step keep weak
    // pointers to it.
    services.email = std::make_shared<EmailService>(store, services.secrets);
    commands->setEmail(services.email.get());
  }));

  list.push_back(needed("sync service", [this]() -> QCoro::Task<> {
    auto opening = openStoreIn(state->dataFolder());
    // The store is a member, unlike the ones opened for mail and phone, which are only passed on
    // to their services.
    syncStore = co_await std::move(opening);
    syncService = std::make_unique<SyncService>(*state, syncStore, services.secrets, http, runnerChannels);
    auto starting = syncService->init();
    co_await std::move(starting);
    // Published after init has finished, so users of the services do not meet a half-started sync.
    services.sync = syncService.get();
    syncRefresh = std::make_unique<SyncServiceRefresh>(*syncService);
  }));

  // The state and its live settings are reachable from the services from here on.
  list.push_back(step("settings source", now([this] { services.state = state.get(); })));

  list.push_back(needed("mail list", [this]() -> QCoro::Task<> {
    auto loading = services.email->load();
    co_await std::move(loading);
    emailRefresh = std::make_unique<EmailRefresh>(*services.email);
    AppState* s = state.get();
    // One refresher covers three sources: calendars through the state, then the sync and mail
    // adapters. It borrows both adapters, so they are built first.
    refresher = std::make_unique<Refresher>([s] { return s->refreshCalendars(); }, syncRefresh.get(), emailRefresh.get());
    services.refresher = refresher.get();
    mailReader = std::make_unique<EmailMailReader>(*services.email);
    // The speaker passed here is still unbound; it gains a voice in the next step.
    chat = std::make_unique<PindleChat>(*state, services.secrets, http, &speaker, mailReader.get());
  }));

  list.push_back(needed("speech", now([this] {
    const QString support = supportFolder();
    localVoice = std::make_unique<LocalVoice>(http, QUrl(QString::fromLatin1(LocalVoice::kDefaultPackBase)),
                                              support + QStringLiteral("/voices"), LinuxSherpaTts::factory());
    // A plain pointer that the cloud voice, the voice choice and the services share, so localVoice
    // must not be replaced after this step.
    LocalVoice* offline = localVoice.get();
    // The cloud voice is handed the offline synthesiser as a function and so needs no knowledge of
    // its class.
    cloudVoice = std::make_unique<CloudVoice>(
        http, runnerChannels,
        [offline](QString text, QString speaker, double speed) { return offline->synth(text, speaker, speed); },
        support + QStringLiteral("/voice-cache"), CloudVoice::Addresses{});
    // Readiness is looked up when the function is called, not fixed here, so a voice pack that
    // arrives later can count without a new router.
    router = std::make_unique<VoiceRouter>(
        VoiceChoice(services.secrets.get(), [offline] { return offline->status() == LocalVoiceStatus::ready; }),
        *cloudVoice, systemVoice);
    services.voice = router.get();
    services.localVoice = offline;
    services.cloudVoice = cloudVoice.get();
    services.systemVoice = &systemVoice;
    // From here on, whatever was given the speaker's address earlier, such as the state and the
    // chat, can be heard.
    speaker.bind(state.get(), router.get());
    dictation = std::make_unique<Dictation>(channelRecogniser);
    services.dictation = dictation.get();
    commands->setVoice(router.get(), &speaker);
  })));

  list.push_back(step("offline voice", [this]() -> QCoro::Task<> {
    auto starting = localVoice->init();
    co_await std::move(starting);
    // Gives the name of the voice the current settings resolve to, or an empty string when none
    // does. Settings are read when the function is called.
    voiceReady = std::make_unique<VoiceReadyNotice>(*state, [this] {
      const std::optional<VoiceOption> voice = router->choice().resolve(state->settings());
      return voice ? voice->name : QString();
    });
    // Connected after init, so status changes signalled during init do not reach the notice; those
    // from a later download do.
    QObject::connect(localVoice.get(), &LocalVoice::changed, localVoice.get(),
                     [this] { voiceReady->onStatus(localVoice->status()); });
  }));

  list.push_back(step("voice pack", now([this] {
    const Settings& s = state->settings();
    // Nothing is fetched when the pack is ready, when automatic download is off, or when the
    // system's voice is chosen. The step stands after "offline voice" so that the status is read
    // after init.
    if (localVoice->status() == LocalVoiceStatus::ready || !s.voicePackAuto || s.voiceProvider == u"system") return;
    voicePackTimer.start(kVoicePackDelay, [this] { spawn(localVoice->download(), QStringLiteral("voice pack")); });
  })));

  list.push_back(step("mail summary", now([this] { emailSummary.bind(services.email.get()); })));

  list.push_back(step("new mail", now([this] {
    mailHandler = std::make_unique<NewMailHandler>(*state, gateOver(*state, fullScreen), &speaker);
    // Set before the "mail checks" step starts the service, so the first mail found already has a
    // handler.
    services.email->onNew = [this](const QList<EmailItemPtr>& items) {
      QList<NewMail> mails;
      for (const EmailItemPtr& item : items) {
        // Only the item is kept alive by the loader; the service is held weakly, so a mail still
        // waiting to be read out does not prolong its life.
        std::weak_ptr<EmailService> email = services.email;
        mails.append(NewMail{
            .key = item->key(),
            .sender = item->from,
            .subject = item->subject,
            .loadBody = [email, item]() -> QCoro::Task<QString> {
              // The lock keeps the service alive while the text loads. If the service is gone, the
              // body is an empty string.
              const auto service = email.lock();
              if (!service) co_return QString();
              auto loading = service->loadText(item);
              co_return co_await std::move(loading);
            },
        });
      }
      mailHandler->onNewMail(mails);
    };
  })));

  list.push_back(needed("phone hub", [this]() -> QCoro::Task<> {
    auto opening = openStoreIn(state->dataFolder());
    auto store = co_await std::move(opening);
    phoneHub = std::make_unique<PhoneHub>(store, state->dataFolder());
    auto loading = phoneHub->load();
    // The hub is loaded before it is published, since the next step counts its phones.
    co_await std::move(loading);
    services.phoneHub = phoneHub.get();
  }));

  // Stands between the hub and the server: it needs the number of known phones, and the server's
  // first applyPhone should see the migrated settings.
  list.push_back(step("phone settings",
                      now([this] { migratePhoneSettings(*state, static_cast<int>(phoneHub->phones().size())); })));

  list.push_back(step("phone server", now([this] {
    phoneHubLan = std::make_unique<PhoneHubLan>(*phoneHub);
    phoneLan = std::make_unique<PhoneLan>(*phoneHubLan);
    services.phoneLan = phoneLan.get();
    firewall = std::make_unique<LinuxFirewall>(processRunner, [] { return localSubnets(systemInterfaces()); });
    services.firewall = firewall.get();
    // Called once by hand, because the settings were loaded long before the connection below
    // exists. After that, changes to the settings collection call it and changes to other
    // collections do not.
    applyPhone();
    QObject::connect(state.get(), &AppState::changed, phoneLan.get(), [this](Collections changed) {
      if (changed.testFlag(Collection::settings)) applyPhone();
    });
  })));

  list.push_back(step("phone feed", now([this] {
    if (!syncService) return;
    AppState* s = state.get();
    // The last argument reads the setting whenever it is called, so switching phones on or off
    // needs no new object.
    phoneCloud = std::make_unique<PhoneCloud>(*phoneHub, *syncService, http, [s] { return s->settings().phoneEnabled; });
    services.phoneCloud = phoneCloud.get();
    phoneCloud->start();
  })));

  list.push_back(step("phone handlers", now([this] {
    // Copies of the hub's items: it prunes and rebuilds them.
    PhoneHub* hub = phoneHub.get();
    phoneHandler = std::make_unique<NewPhoneHandler>(
        *state, gateOver(*state, fullScreen), &speaker,
        NewPhoneHandler::Hub{.dismiss =
                                 [hub](const QString& id) {
                                   // Looks the item up by id, since the notice is a copy.
                                   // Returning right after dismiss matters: the loop must not go
                                   // on over a list the call may have changed. An id no longer in
                                   // the hub does nothing.
                                   for (const PhoneItemPtr& item : hub->items())
                                     if (item->id == id) return hub->dismiss(item);
                                 },
                             .toTodo =
                                 [s = state.get()](const PhoneNotice& notice) {
                                   // Builds the item from the notice's own text, so a to-do can be
                                   // made even after the hub has pruned the original.
                                   phoneToTodo(*s, PhoneItem{.app = notice.app,
                                                             .appName = notice.appName,
                                                             .title = notice.title,
                                                             .text = notice.text});
                                 }});
    NewPhoneHandler* handler = phoneHandler.get();
    hub->onNewItem = [handler](const PhoneItemPtr& item) {
      handler->onNewItem(PhoneNotice{
          .id = item->id,
          .app = item->app,
          .appName = item->appName,
          .title = item->title,
          .headline = item->headline(),
          .text = item->text});
    };
    AppState* s = state.get();
    // Takes down the alert of an item that left the hub. The reference is "phone" followed by the
    // id: the item with id 42 clears "phone42".
    hub->onItemRemoved = [s](const PhoneItemPtr& item) { s->clearAlertRef(QStringLiteral("phone") + item->id); };
    // An answered alert about a phone notification dismisses it here and on the phone.
    PhoneCloud* cloud = phoneCloud.get();
    // The lookup gives null for an alert that did not come from a phone item, and then nothing is
    // dismissed. The cloud pointer is read once, here, so this step must follow "phone feed"; it
    // is null if that step built none.
    presenter.setOnGone([hub, cloud, s](const PlannedAlert& gone) {
      if (const PhoneItemPtr item = phoneItemOfAlert(ActiveAlert{.alert = gone}, hub))
        dismissPhoneItem(item, *hub, cloud, &s->settings());
    });
  })));

  list.push_back(step("phone prune", now([this] {
    PhoneHub* hub = phoneHub.get();
    phonePruneTimer.startPeriodic(kPhonePruneEvery, [hub] { hub->prune(); });
  })));

  // Started after the presenter, the speaker and the mail and phone handlers are wired, so what
  // the state raises first finds its outlets ready.
  list.push_back(step("state", now([this] { state->start(); })));

  list.push_back(step("mail checks", now([this] { services.email->start(); })));

  list.push_back(step("power timer", now([this] {
    // The one place the system bus is named: logind is reached only from here.
    power = std::make_unique<LinuxPower>(QDBusConnection::systemBus());
    powerTimer = std::make_unique<PowerTimerService>(*power, &speaker);
    powerTimer->start(*state);
    services.powerTimer = powerTimer.get();
  })));
  list.push_back(step("remote control", now([this] {
    if (!syncService) return;
    // Built on the store the sync step kept. The commands are registered by serveOnDesktop before
    // start, so a message arriving at once can be answered.
    remote = std::make_unique<RemoteControl>(*syncService, *state, http, *syncStore);
    // Without a power timer: messages and "cancel" only.
    serveOnDesktop(*remote, *state, powerTimer.get());
    services.remote = remote.get();
    remote->start();
    if (powerTimer) announcePowerTimerChanges(*powerTimer, *remote);
  })));

  list.push_back(step("habits", now([this] {
    // The router's callbacks hold the habits weakly and do nothing once they are gone.
    std::weak_ptr<Habits> habits = state->habits;
    router->onSpoke = [habits](const QString& source) {
      if (auto h = habits.lock()) h->spoke(source);
    };
    router->onStopped = [habits](const QString& source, Duration) {
      if (auto h = habits.lock()) h->cutOff(source);
    };
  })));

  list.push_back(step("tips", now([this] {
    AppState* s = state.get();
    firstTipTimer.start(kFirstTip, [s] { announceTip(*s); });
    tipTimer.startPeriodic(kTipEvery, [s] { announceTip(*s); });
  })));

  list.push_back(step("updater", now([this] {
    const QString downloads =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/MirelPindle/updates");
    UpdaterSetup setup = builtInReleaseSetup(downloads);
    // Without self-updating, updater and updateOffer stay null and main windows are made without
    // an offer. The test comes before setup is moved into the updater.
    if (!updatesItself(setup)) return;
    // The installer's relaunch ends the program the way Quit does.
    installer = std::make_unique<LinuxUpdateInstaller>(QCoreApplication::applicationDirPath(), runnerChannels,
                                                       [this] { spawn(shell->quit(), QStringLiteral("quit")); });
    updater = makeStateUpdater(http, std::move(setup), *state,
                               UpdaterPorts{.fullScreen = &fullScreen, .browser = &runnerChannels, .installer = installer.get()});
    services.updater = updater.get();
    // Must be built before the "root view" step, because makeMainWindow passes on whatever this
    // pointer holds at that moment.
    updateOffer = std::make_unique<UpdaterOffer>(*updater);
    updater->start();
  })));

  list.push_back(step("root view", now([this] {
    // Last on purpose: forViews is called once the steps above have filled the services, and the
    // function for main windows uses several of their members.
    root = new RootView(*state, *shell, services.forViews(), &colorScheme,
                        [this](const ViewContext& ctx, DesktopShell& desktopShell) {
                          return makeMainWindow(ctx, desktopShell);
                        });
    hostWindow->layout()->addWidget(root);
    // Ends the hold set in the "desktop shell" step, now that the root view is in the layout.
    // start releases it again, for the case that this step failed.
    window->releaseFirstShow();
    FileWorker::instance().returnFreedMemory();
  })));

  return list;
}

// A signal before the shell exists: what is pending is written, then the window goes.
QCoro::Task<> quitBeforeShell(QPointer<QWidget> window) {
  // Saves before touching the window, as deleting it may bring the program down with writes still
  // pending.
  auto flushing = flushAllStores();
  co_await std::move(flushing);
  // The QPointer turns null if the window was destroyed while the stores were being flushed, which
  // keeps this from deleting it twice.
  if (window) window->deleteLater();
}

// Keeps references to app across its waits and in the quit handler, so app has to outlive the
// event loop. The quit hooks are connected before the first step, so a signal during a slow load
// is already handled.
QCoro::Task<> start(Application& app) {
  // Quitting, a termination signal and the end of the session all end through the shell.
  auto quit = [&app] {
    // Set first, so the predicate given to runStartSteps sees it and no further step is begun.
    app.quitting = true;
    // Tested before the shell, because a failed start may have a shell already and should still
    // end with exit status 1.
    if (app.failed)
      QCoreApplication::exit(1);
    else if (app.shell)
      spawn(app.shell->quit(), QStringLiteral("quit"));
    else
      spawn(quitBeforeShell(app.hostWindow), QStringLiteral("quit"));
  };
  if (app.terminationSignals.install())
    QObject::connect(&app.terminationSignals, &TerminationSignals::received, &app.terminationSignals, [quit](int) { quit(); });
  // The termination signals object serves here only as the context of the connection. Under a
  // plain QCoreApplication the cast gives null and there is no session to listen to.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QObject::connect(gui, &QGuiApplication::commitDataRequest, &app.terminationSignals, [quit](QSessionManager&) { quit(); });
  auto running = runStartSteps(app.steps(), [&app] { return app.quitting; });
  // An empty string says that no failure ended the steps, not that all of them ran: a quit may
  // have cut them short, hence the separate test of quitting below.
  const QString failure = co_await std::move(running);
  // Whatever the view's step did, the shell's window shows once the start-up has gone through.
  if (failure.isEmpty() && !app.quitting && app.window) app.window->releaseFirstShow();
  if (failure.isEmpty()) co_return;
  // Set before the failure is presented, so a quit that arrives meanwhile takes the exit(1)
  // branch.
  app.failed = true;
  endFailedStart(failure);
}

}  // namespace

// Matches a whole argument at any position, case included: "--autostart" counts, "--autostart=1"
// does not.
bool startedByAutostart(const QStringList& arguments) { return arguments.contains(QStringLiteral("--autostart")); }

// To be called once, on the UI thread, after the application object exists: the Application is
// static, so a second call would ignore its own launch and run the start-up again over the first
// object.
void startApplication(const AppLaunch& launch) {
  qSetMessagePattern(QString::fromLatin1(kMessagePattern));
  // Without channels or a window nothing is started; the Application constructor relies on this
  // check.
  if (!launch.channels || !launch.window) return;
  // The icon font, and the font database under it, load beside the UI thread
  // while the state is read; the first icon drawn waits for it.
  static const std::future<void> iconFont = std::async(std::launch::async, [] {
    // A missing font is only reported on stderr, and the start-up goes on.
    if (!loadIconFont()) std::fputs("the icon font could not be loaded\n", stderr);
  });
  // The font database goes with the toolkit: a start that ends at once, before
  // the font is in, waits for it before the toolkit is taken down.
  QCoreApplication* toolkit = QCoreApplication::instance();
  // wait returns at once when the font is already loaded. The lambda needs no capture, as iconFont
  // is static.
  QObject::connect(toolkit, &QCoreApplication::aboutToQuit, toolkit, [] { iconFont.wait(); });
  // Never destroyed: the state's timers and pending saves run until the process ends.
  static Application* const app = new Application(launch);
  // Does not wait for the start-up to finish; after its first real wait, the remaining steps go on
  // from the event loop.
  spawn(start(*app), QStringLiteral("start-up"));
}

}  // namespace mp
