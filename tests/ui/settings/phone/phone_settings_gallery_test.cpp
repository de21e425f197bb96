// Renders the phone section and the pairing dialog in both palettes into PNGs
// under the build folder, for a person to look at: the section at 760 and 420
// wide, off, listening with paired phones and with a busy port; the dialog with
// a code, after pairing and with the code gone.
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_hub_lan.h"
#include "core/phone/phone_sample.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_firewall.h"
#include "support/gallery.h"
#include "support/lan_client.h"
#include "support/temp_store.h"
#include "support/view_fixture.h"
#include "ui/kit/titled_dialog.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/settings/phone/phone_pair_dialog.h"
#include "ui/settings/phone/phone_settings_view.h"

#include <QDialog>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace mp::test {
namespace {

// Sets up a real phone hub and receiver beside a fake firewall, then photographs the widgets they
// feed. The tests first bring settings, hub and receiver into a state, then call a shoot helper,
// which builds fresh widgets for each palette from `current`. A receiver must exist before a shot,
// so `useLan` comes first in each test. Only the section's width is checked by assertion; the rest
// is judged by eye.
class PhoneSettingsGallery : public ::testing::Test {
 protected:
  PhoneSettingsGallery() {
    base = fx.context;
    base.services.phoneHub = &hub;
    base.services.firewall = &firewall;
  }
  // May be called again within a test: the services pointer is moved to the new receiver each
  // time, as the assignment destroys the previous one.
  void useLan(std::uint16_t port) {
    lan = std::make_unique<PhoneLan>(hubLan, PhoneLanOptions{.tcpPort = port, .udpPort = 0, .hostName = "desk-pc"});
    base.services.phoneLan = lan.get();
  }
  void shootSection(const QString& name) {
    inBothPalettes(theme, current, base, [&](const QString& tag) {
      for (const int width : {760, 420}) {
        PhoneSettingsView view(current, SettingsWrite(current));
        view.setAutoFillBackground(true);
        view.resize(width, 400);
        view.show();
        // The shot waits for the firewall check as well as the redraw, so the row isn't caught
        // half filled. A timeout leaves only this lambda, not the whole test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isDirty() && firewall.checks > 0; }, 10000));
        ViewFixture::nextTurn();
        // `heightForWidth` gives -1 for a layout whose height doesn't depend on its width; the
        // size hint stands in then.
        view.resize(width, view.heightForWidth(width) > 0 ? view.heightForWidth(width) : view.sizeHint().height());
        ViewFixture::nextTurn();
        // Nothing in it (a long phone name, say) may widen it past a narrow window.
        EXPECT_EQ(view.width(), width) << name.toStdString();
        saveToGallery(&view, QStringLiteral("phone_section_%1_%2_%3").arg(name).arg(width).arg(tag));
      }
    });
  }
  void shootDialog(const QString& name, const QStringList& addresses) {
    inBothPalettes(theme, current, base, [&](const QString& tag) {
      QVBoxLayout* column = nullptr;
      std::unique_ptr<QDialog> dialog(
          makeTitledDialog(*current.theme, "phonePairDialog", "Pair your phone", 380, nullptr, &column));
      // Adding the body to the dialog's layout makes the dialog its parent, so the `unique_ptr`
      // frees both.
      column->addWidget(new PhonePairBody(current, addresses, dialog.get()));
      dialog->setAutoFillBackground(true);
      dialog->show();
      ViewFixture::nextTurn();
      dialog->adjustSize();
      ViewFixture::nextTurn();
      saveToGallery(dialog.get(), QStringLiteral("phone_pair_%1_%2").arg(name, tag));
    });
  }

  ViewFixture fx;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  PhoneHubLan hubLan{hub};
  FakeFirewall firewall;
  std::unique_ptr<PhoneLan> lan;
  Theme theme;
  ViewContext base;
  ViewContext current;
};

TEST_F(PhoneSettingsGallery, SectionStates) {
  useLan(0);
  shootSection("off");

  fx.state().updateSettings([](Settings& s) { s.phoneLan = true; });
  // Nothing in this fixture ties the setting to the receiver, so it is started by hand.
  lan->start();
  ASSERT_TRUE(await(hub.receive(phoneSampleNotice(fx.f.time.now()))));
  hub.addPhone({.id = "p1", .name = "Pixel 8 Pro", .tokenHash = "a", .paired = fx.f.time.now() - days(40),
                .lastSeen = fx.f.time.now() - hours(3)});
  // Has no `lastSeen`, so its subtitle falls back to the pairing date, while the first phone reads
  // as heard from 3 h ago. The long name tests the 420 wide window.
  hub.addPhone({.id = "p2", .name = "Galaxy Tab of the living room, the one by the window", .tokenHash = "b",
                .paired = Time::fromLocal(2026, 3, 4, 10, 0)});
  firewall.rules = true;
  shootSection("listening");
}

TEST_F(PhoneSettingsGallery, SectionWithABusyPort) {
  QTcpServer busy;
  ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
  // `busy` keeps listening on the port the system gave it, so the receiver can't bind there.
  useLan(busy.serverPort());
  fx.state().updateSettings([](Settings& s) {
    s.phoneLan = true;
    s.phoneSpeak = false;
  });
  lan->start();
  shootSection("busy");
}

TEST_F(PhoneSettingsGallery, PairDialogStates) {
  useLan(0);
  lan->start();
  lan->startPairing();
  shootDialog("code", {"192.168.1.20"});

  const std::uint16_t port = lan->boundTcpPort();
  const std::string body = dumpCompact(Json{{"code", lan->pairing().code()->toStdString()}, {"device", "Pixel 8"}});
  // Pairing goes through the real HTTP endpoint, which moves the receiver itself into the paired
  // state.
  ASSERT_EQ(offThread([&] { return mp::test::exchange(port, httpRequest("POST", "/mp/pair", body)); }).status, 200);
  shootDialog("paired", {"192.168.1.20"});

  QTcpServer busy;
  ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
  // This receiver never had `startPairing` called, so the dialog has no code to show, along with
  // the port error.
  useLan(busy.serverPort());
  lan->start();
  shootDialog("expired_busy", {});
}

}  // namespace
}  // namespace mp::test
