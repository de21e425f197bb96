// The phone section and the pairing dialog over the real phone hub and the
// real receiver on loopback, with a scripted phone typing the shown code; the
// firewall through a fake that says yes, no or waits.
#include "ui/settings/phone/phone_settings_view.h"

#include "core/phone/apply_phone_settings.h"
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_hub_lan.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_firewall.h"
#include "support/lan_client.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/settings/phone/phone_pair_dialog.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mp::test {
namespace {

// Drives the section and the dialog the way a person would, by clicking named widgets, while a
// scripted phone talks HTTP to the receiver on its real port. `build` joins settings, hub,
// receiver and view, so a switch click travels through the stored settings to the receiver and
// back into the subtitles. The view refreshes on later turns of the event loop, so checks on the
// hub or receiver can follow an action directly, while many checks on widget text poll through
// `until`. Tests of the dialog pass `qtPresenter` to `build`; the others keep the recording
// presenter, whose messages they inspect.
constexpr int kPhoneSectionWait = 20000;

class PhoneSectionTest : public ::testing::Test {
 protected:
  PhoneSectionTest() {
    fx.context.services.phoneHub = &hub;
    fx.context.services.firewall = &firewall;
  }
  // Runs before any member is destroyed, so the dialogs left open by a test close while the
  // receiver, hub and theme still exist.
  ~PhoneSectionTest() override {
    view.reset();
    closeDialogs();
  }

  // The receiver on `port` (0: any free one), applied as the program applies
  // the phone settings: on every change of them. The section over it.
  void build(std::uint16_t port = 0, Presenter* presenter = nullptr) {
    lan = std::make_unique<PhoneLan>(hubLan, PhoneLanOptions{.tcpPort = port, .udpPort = 0, .hostName = "desk-pc"});
    fx.context.services.phoneLan = lan.get();
    if (presenter) fx.context.presenter = presenter;
    // The lambda below outlives this call inside the connection, so it takes the receiver and
    // state as copied pointers, not as references to locals.
    PhoneLan* l = lan.get();
    AppState* state = &fx.state();
    auto apply = [state, l, this] {
      applyPhoneSettings(state->settings(), &hub,
                         PhoneLanSwitch{.running = [l] { return l->running(); },
                                        .start = [l] { l->start(); },
                                        .stop = [l] { l->stop(); }});
    };
    // The signal reports only later changes, so settings written before `build` need this first
    // pass to reach the hub and receiver.
    apply();
    // The receiver is the connection's context object: when a second `build` replaces it, the old
    // connection ends with it and can't call a dead pointer.
    QObject::connect(state, &AppState::changed, l, [apply](Collections changed) {
      if (changed.testFlag(Collection::settings)) apply();
    });
    view = std::make_unique<PhoneSettingsView>(fx.context, SettingsWrite(fx.context));
    view->resize(760, 1800);
    view->show();
    settle();
  }
  // Also works before `build`, to have values stored by the time the view is made.
  void write(const std::function<void(Settings&)>& change) {
    SettingsWrite(fx.context)(change);
    settle();
  }
  static void settle() { ViewFixture::nextTurn(); }
  // Lets the event loop turn before each look at the condition and gives up after 20 s with false,
  // so callers wrap it in an assertion.
  static bool until(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          settle();
          return done();
        },
        kPhoneSectionWait);
  }

  template <typename W = QWidget>
  W* in(QWidget* root, const char* name) const {
    return root ? root->findChild<W*>(QString::fromLatin1(name)) : nullptr;
  }
  QString text(QWidget* root, const char* name) const {
    if (auto* l = in<QLabel>(root, name)) return l->text();
    if (auto* b = in<QPushButton>(root, name)) return b->text();
    return QStringLiteral("<none>");
  }
  QString subtitle(const char* switchName) const {
    return text(in<SettingsSwitch>(view.get(), switchName), "subtitle");
  }
  // A missing subtitle counts as not red. The colour is looked for in the style sheet text, not in
  // painted pixels.
  bool subtitleRed(const char* switchName) const {
    auto* l = in<QLabel>(in<SettingsSwitch>(view.get(), switchName), "subtitle");
    return l && l->styleSheet().contains(cssColor(kPhoneSettingsRed));
  }
  void click(QWidget* root, const char* name) {
    auto* b = in<QAbstractButton>(root, name);
    ASSERT_TRUE(b) << name;
    // `click()` would also fire on a hidden button, which no person could press. Note that a
    // failed assertion leaves only this helper; the test goes on.
    ASSERT_TRUE(b->isVisible()) << name;
    b->click();
    settle();
  }
  void toggle(const char* switchName) {
    auto* sw = in<SettingsSwitch>(view.get(), switchName);
    ASSERT_TRUE(sw) << switchName;
    // Clicks the toggle inside the tile, so the view's own handler does the writing, not the test.
    sw->tile()->toggle()->click();
    settle();
  }
  static QDialog* pairDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == u"phonePairDialog" && w->isVisible()) return static_cast<QDialog*>(w);
    return nullptr;
  }
  static void closeDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    settle();
  }
  // Empty when no code is open, which is why tests check for a length of 6 before using it.
  std::string code() const { return lan->pairing().code().value_or(QString()).toStdString(); }
  // Takes any text as the code, so it serves for wrong and outdated ones too. The port and body
  // are made here and copied into the lambda, which therefore never touches `lan` from elsewhere.
  RawReply pair(const std::string& typed, const std::string& device = "Pixel 8") {
    const std::uint16_t port = lan->boundTcpPort();
    const std::string body = dumpCompact(Json{{"code", typed}, {"device", device}});
    return offThread([port, body] { return mp::test::exchange(port, httpRequest("POST", "/mp/pair", body)); });
  }
  // Tells whether the receiver knows a token: 200 for a paired phone, 401 once it is unpaired.
  RawReply notify(const std::string& token) {
    const std::uint16_t port = lan->boundTcpPort();
    const std::string body = dumpCompact(Json{{"key", "k1"}, {"title", "Hello"}});
    return offThread([port, body, token] {
      return mp::test::exchange(port, httpRequest("POST", "/mp/notify", body, {"Authorization: Bearer " + token}));
    });
  }
  void openPairDialog() {
    click(view.get(), "pairPhone");
    ASSERT_TRUE(until([] { return pairDialog() != nullptr; }));
  }

  ViewFixture fx;
  // Shows the pairing dialog and waits until it closes, as in the program.
  QtPresenter qtPresenter{fx.theme};
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  PhoneHubLan hubLan{hub};
  FakeFirewall firewall;
  // Declared after the hub and the adapter it refers to, so it is destroyed before them; the view
  // comes last and goes first.
  std::unique_ptr<PhoneLan> lan;
  std::unique_ptr<PhoneSettingsView> view;
};

TEST_F(PhoneSectionTest, PairingWithTheShownCodeListsThePhone) {
  build(0, &qtPresenter);
  write([](Settings& s) { s.phoneLan = true; });
  ASSERT_TRUE(lan->running());
  EXPECT_TRUE(subtitle("phoneLan").startsWith("Listening on ")) << subtitle("phoneLan").toStdString();
  EXPECT_EQ(text(view.get(), "pairPhone"), "Pair a phone");

  openPairDialog();
  QDialog* dialog = pairDialog();
  const std::string shown = code();
  ASSERT_EQ(shown.size(), 6u);
  // The dialog splits the six digits in the middle: 042917 would read "042 917".
  EXPECT_EQ(text(dialog, "pairCode"), QString::fromStdString(shown.substr(0, 3) + " " + shown.substr(3)));
  EXPECT_EQ(text(dialog, "dialog.title"), "Pair your phone");
  EXPECT_EQ(text(dialog, "pairClose"), "Cancel");

  const RawReply reply = pair(shown);
  ASSERT_EQ(reply.status, 200);
  // The same dialog changes in place after pairing, so the pointer taken earlier stays good.
  ASSERT_TRUE(until([&] { return text(dialog, "dialog.title") == u"Paired"; }));
  EXPECT_EQ(text(dialog, "pairedLine"), "Pixel 8 is connected. Its notifications will show on the widget.");
  EXPECT_EQ(text(dialog, "pairClose"), "Done");
  ASSERT_TRUE(until([&] { return text(view.get(), "phoneName") == u"Pixel 8"; }));
  EXPECT_EQ(text(view.get(), "pairPhone"), "Pair another phone");

  // The phone's token now carries its notifications.
  const QString token = QString::fromStdString(reply.json()["token"].get<std::string>());
  EXPECT_EQ(notify(token.toStdString()).status, 200);
  click(dialog, "pairClose");
  ASSERT_TRUE(until([] { return pairDialog() == nullptr; }));
  // Closing the dialog must leave no code that a later phone could use.
  EXPECT_FALSE(lan->pairing().code());
}

TEST_F(PhoneSectionTest, CancelClosesTheCode) {
  build(0, &qtPresenter);
  write([](Settings& s) { s.phoneLan = true; });
  openPairDialog();
  const std::string shown = code();
  click(pairDialog(), "pairClose");
  ASSERT_TRUE(until([&] { return !lan->pairing().code(); }));
  // The code was right a moment ago; it is refused because Cancel closed it, and no phone may be
  // added.
  const RawReply reply = pair(shown);
  EXPECT_EQ(reply.status, 403);
  EXPECT_TRUE(hub.phones().isEmpty());
  // Opening again shows a new code.
  openPairDialog();
  EXPECT_EQ(code().size(), 6u);
  closeDialogs();
  // Dismissing the dialog without its button has to close the code just as Cancel does.
  ASSERT_TRUE(until([&] { return !lan->pairing().code(); }));
}

TEST_F(PhoneSectionTest, FiveWrongCodesThenANewOne) {
  build(0, &qtPresenter);
  write([](Settings& s) { s.phoneLan = true; });
  openPairDialog();
  QDialog* dialog = pairDialog();
  const std::string right = code();
  // Picks a code sure to differ from the right one, even if that happens to be 000000.
  const std::string wrong = right == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pair(wrong).status, 403);
  ASSERT_TRUE(until([&] { return text(dialog, "pairCode") == u"— — —"; }));
  EXPECT_TRUE(in(dialog, "pairExpired")->isVisible());
  EXPECT_EQ(text(dialog, "pairExpired"), "The code expired or was typed wrong too many times.");
  // After five misses even the right code is refused, as the code itself is gone, not merely
  // hidden in the dialog.
  EXPECT_EQ(pair(right).status, 403);
  click(dialog, "newCode");
  ASSERT_TRUE(until([&] { return text(dialog, "pairCode") != u"— — —"; }));
  EXPECT_FALSE(in(dialog, "newCode")->isVisible());
  // Shows that the new code starts afresh and isn't held back by the earlier misses.
  EXPECT_EQ(pair(code()).status, 200);
}

TEST_F(PhoneSectionTest, ACodePastItsTimeShowsAsExpired) {
  build(0, &qtPresenter);
  write([](Settings& s) { s.phoneLan = true; });
  openPairDialog();
  QDialog* dialog = pairDialog();
  // At 599 s the code must still show. The next step of 1.001 s brings the total to 600.001 s,
  // just past the limit, which is inclusive. The clock is fake, so no real time is spent.
  fx.f.time.advance(seconds(599));
  settle();
  EXPECT_NE(text(dialog, "pairCode"), "— — —");
  fx.f.time.advance(seconds(1) + milliseconds(1));
  ASSERT_TRUE(until([&] { return text(dialog, "pairCode") == u"— — —"; }));
  EXPECT_TRUE(in(dialog, "newCode")->isVisible());
  EXPECT_TRUE(in(dialog, "pairExpired")->isVisible());
}

TEST_F(PhoneSectionTest, ABusyPortShowsRedInTheSectionAndTheDialog) {
  QTcpServer busy;
  // Port 0 lets the system pick a free port; `busy` holds it for the whole test, so the receiver
  // fails to start there.
  ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
  build(busy.serverPort(), &qtPresenter);
  write([](Settings& s) { s.phoneLan = true; });
  ASSERT_FALSE(lan->running());
  const QString error = lan->lanError().value_or(QString());
  EXPECT_TRUE(error.startsWith(QStringLiteral("Port %1 is busy or blocked (").arg(busy.serverPort()))) << error.toStdString();
  ASSERT_TRUE(until([&] { return subtitle("phoneLan") == error; }));
  EXPECT_TRUE(subtitleRed("phoneLan"));
  openPairDialog();
  auto* receiver = in<QLabel>(pairDialog(), "pairReceiver");
  // Section and dialog must show the receiver's own error word for word, so both are compared with
  // `lanError`.
  EXPECT_EQ(receiver->text(), error);
  EXPECT_TRUE(receiver->styleSheet().contains(cssColor(kPhoneSettingsRed)));
}

TEST_F(PhoneSectionTest, UnpairAtOnceAndUndoBringsTheSamePhoneBack) {
  build();
  write([](Settings& s) { s.phoneLan = true; });
  // No dialog is wanted here, so the code is opened on the receiver directly.
  lan->startPairing();
  const RawReply reply = pair(code(), "Pixel <b>8</b>");
  ASSERT_EQ(reply.status, 200);
  const std::string token = reply.json()["token"].get<std::string>();
  ASSERT_TRUE(until([&] { return text(view.get(), "phoneName") == u"Pixel <b>8</b>"; }));
  // A phone chooses its own name; plain text makes a label show the tags instead of rendering
  // them.
  EXPECT_EQ(in<QLabel>(view.get(), "phoneName")->textFormat(), Qt::PlainText);
  // A copy, since the entry is about to leave the hub and is compared after the undo.
  const PairedPhone before = hub.phones()[0];

  // Held before the click, so the unpaired state can be checked before Undo is pressed.
  fx.presenter.holdSnackbar();
  click(view.get(), "unpair");
  EXPECT_TRUE(hub.phones().isEmpty());
  // The token stops working at once, without waiting for the snackbar to run out.
  EXPECT_EQ(notify(token).status, 401);
  ASSERT_TRUE(until([&] { return fx.presenter.snackbarShowing(); }));
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Unpaired Pixel <b>8</b>");
  ASSERT_TRUE(until([&] { return text(view.get(), "phoneName") == u"<none>"; }));

  fx.presenter.pressSnackbar();
  ASSERT_TRUE(until([&] { return hub.phones().size() == 1; }));
  EXPECT_EQ(hub.phones()[0].id, before.id);
  // With the same token hash back in place, the phone's old token works again and it needn't pair
  // a second time.
  EXPECT_EQ(hub.phones()[0].tokenHash, before.tokenHash);
  EXPECT_EQ(notify(token).status, 200);
}

TEST_F(PhoneSectionTest, FirewallRefusalSaysSoAndLeavesTheRow) {
  build();
  write([](Settings& s) { s.phoneLan = true; });
  ASSERT_TRUE(until([&] { return firewall.checks == 1; }));
  EXPECT_EQ(text(view.get(), "firewallTitle"), "Firewall");
  EXPECT_EQ(text(view.get(), "firewallFix"), "Allow");
  firewall.consent = false;
  // The presenter's answer is scripted before the click, as the message comes up in the course of
  // it.
  fx.presenter.answer(false);
  click(view.get(), "firewallFix");
  ASSERT_TRUE(until([&] { return fx.presenter.scriptDone(); }));
  EXPECT_EQ(fx.presenter.asked(),
            QStringList{"snackbar: The system didn't allow it (the permission prompt was cancelled)."});
  // A refused fix still looks at the rules again: one check on opening and one after the attempt.
  EXPECT_EQ(firewall.checks, 2);
  EXPECT_EQ(text(view.get(), "firewallTitle"), "Firewall");
  EXPECT_EQ(text(view.get(), "firewallFix"), "Allow");
  EXPECT_TRUE(in(view.get(), "firewallFix")->isEnabled());
}

TEST_F(PhoneSectionTest, FirewallFixShowsAllowedEvenWhereTheRulesCannotBeRead) {
  for (const bool readable : {true, false}) {
    // The fix of the first round changes the fake's rules, so each round starts again from not
    // allowed.
    firewall.rules = false;
    firewall.readable = readable;
    build();
    write([](Settings& s) { s.phoneLan = true; });
    // Holding the fake keeps the fix unfinished, so the "Working…" state can be seen before
    // `release` lets it end.
    firewall.hold();
    click(view.get(), "firewallFix");
    EXPECT_EQ(text(view.get(), "firewallFix"), "Working…");
    EXPECT_FALSE(in(view.get(), "firewallFix")->isEnabled());
    firewall.release();
    // In the unreadable round no check can confirm the rules, so the successful fix itself has to
    // count as allowed.
    ASSERT_TRUE(until([&] { return text(view.get(), "firewallFix") == u"Fix again"; })) << readable;
    EXPECT_EQ(text(view.get(), "firewallTitle"), "Firewall lets your phone in");
    EXPECT_TRUE(fx.presenter.asked().isEmpty());
    // The next `build` replaces the receiver, so the view that uses the old one has to go first.
    view.reset();
  }
}

TEST_F(PhoneSectionTest, AFixRunsToItsEndAfterTheSectionCloses) {
  build();
  write([](Settings& s) { s.phoneLan = true; });
  ASSERT_TRUE(until([&] { return firewall.checks == 1; }));
  firewall.hold();
  click(view.get(), "firewallFix");
  // Makes sure the fix is really under way before the view is destroyed; otherwise the test would
  // prove nothing.
  ASSERT_EQ(firewall.waiting, 1);
  view.reset();
  firewall.release();
  // The second check comes after the fix, with no view left, so the work can't depend on the
  // section being alive. No message is shown either.
  ASSERT_TRUE(until([&] { return firewall.checks == 2; }));
  EXPECT_TRUE(firewall.rules);
  EXPECT_TRUE(fx.presenter.asked().isEmpty());
}

TEST_F(PhoneSectionTest, TheReceiverRunsOnlyWhileBothSwitchesAreOn) {
  build();
  write([](Settings& s) { s.phoneEnabled = false; });
  EXPECT_EQ(subtitle("phoneEnabled"), "Off");
  // The setting is stored although the receiver can't run yet, so turning notifications on later
  // starts it without touching this switch again.
  toggle("phoneLan");
  EXPECT_TRUE(fx.settings().phoneLan);
  EXPECT_FALSE(lan->running());
  ASSERT_TRUE(until([&] { return subtitle("phoneLan") == u"Off while phone notifications are off"; }));
  toggle("phoneEnabled");
  EXPECT_TRUE(fx.settings().phoneEnabled);
  EXPECT_TRUE(lan->running());
  ASSERT_TRUE(until([&] { return subtitle("phoneLan").startsWith("Listening on "); }));
  toggle("phoneLan");
  EXPECT_FALSE(lan->running());
  ASSERT_TRUE(until([&] { return subtitle("phoneLan") == u"Off"; }));
  ASSERT_TRUE(until([&] { return text(view.get(), "pairPhone") == u"<none>"; }));
}

TEST_F(PhoneSectionTest, DropDownsShowWithoutWritingAndKeepPrunesAtOnce) {
  // Neither value is among those offered, and both are stored before the view exists, so any write
  // made by building it would show up.
  write([](Settings& s) {
    s.phoneKeepHours = 3;
    s.phoneWidgetMax = 8;
  });
  build();
  auto* keep = in<QComboBox>(view.get(), "phoneKeepHours");
  auto* max = in<QComboBox>(view.get(), "phoneWidgetMax");
  EXPECT_EQ(keep->currentText(), "1 day");
  EXPECT_EQ(max->currentText(), "6");
  EXPECT_EQ(fx.settings().phoneKeepHours, 3);
  EXPECT_EQ(fx.settings().phoneWidgetMax, 8);
  // The hub keeps to the stored 3 hours, not to the 1 day that the drop-down displays.
  EXPECT_EQ(hub.keepHours(), 3);

  ASSERT_TRUE(await(hub.receive(Json{{"key", "old"}, {"title", "Old one"}})));
  // "old" is now 2 hours old and "new" is fresh. Both fit within 3 hours; choosing 1 hour has to
  // drop the first at once.
  fx.f.time.advance(hours(2));
  ASSERT_TRUE(await(hub.receive(Json{{"key", "new"}, {"title", "New one"}})));
  keep->setCurrentIndex(0);
  // Qt sends `activated` only for a person's choice, not for `setCurrentIndex`, so the test sends
  // it itself.
  emit keep->activated(0);
  EXPECT_EQ(fx.settings().phoneKeepHours, 1);
  ASSERT_EQ(hub.items().size(), 1);
  EXPECT_EQ(hub.items()[0]->key, "new");

  max->setCurrentIndex(1);
  emit max->activated(1);
  EXPECT_EQ(fx.settings().phoneWidgetMax, 2);
}

TEST_F(PhoneSectionTest, SampleCardAndClearAll) {
  build();
  EXPECT_FALSE(in(view.get(), "clearAll")->isVisible());
  click(view.get(), "showSample");
  ASSERT_TRUE(until([&] { return hub.items().size() == 1; }));
  const PhoneItemPtr item = hub.items()[0];
  EXPECT_EQ(item->title, "Front Door");
  EXPECT_TRUE(item->hasPicture());
  // With no file the path is empty and opening it fails, so the next assertion catches a missing
  // picture as well.
  QFile picture(hub.imageFile(*item).value_or(QString()));
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.size(), 7016);
  ASSERT_TRUE(until([&] { return in(view.get(), "clearAll")->isVisible(); }));
  click(view.get(), "clearAll");
  // The hub is emptied within the click, while the button hides only when the view has refreshed.
  EXPECT_TRUE(hub.items().isEmpty());
  ASSERT_TRUE(until([&] { return !in(view.get(), "clearAll")->isVisible(); }));
}

TEST_F(PhoneSectionTest, WithoutAHubTheSectionIsEmpty) {
  // Undoes what the fixture's constructor set. `build` isn't called, so there is no receiver
  // either, and the section must cope by creating no child widgets at all.
  fx.context.services.phoneHub = nullptr;
  PhoneSettingsView empty(fx.context, SettingsWrite(fx.context));
  empty.show();
  settle();
  EXPECT_EQ(empty.findChildren<QWidget*>().size(), 0);
}

}  // namespace
}  // namespace mp::test
