// Renders the Devices page in its states and its dialogs, in both themes and
// at the widths where its layout changes, into PNGs under the build folder.
#include "core/remote/remote_control.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/scripted_presenter.h"
#include "support/gallery.h"
#include "support/large_account.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "ui/pages/devices/devices_page_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Cancel and message are not power actions, so devices that support them add them to this list.
const QStringList kPower{"shutdown", "restart", "sleep", "lock", "screenOff", "hibernate", "signOut"};

// An online device was last seen now, an offline one 135 minutes ago. Both count from the fake
// clock, so the pictures show the same ages on every run.
RemoteDevice galleryDevice(const QString& id, const QString& name, const QString& platform, QStringList can,
                           bool online) {
  RemoteDevice d;
  d.id = id;
  d.name = name;
  d.platform = platform;
  d.can = std::move(can);
  d.online = online;
  d.lastSeen = now() - minutes(online ? 0 : 135);
  return d;
}

// The sender's name is "Phone" whatever id is in from, and the age is counted back from the fake
// clock.
RemoteCommand galleryCommand(std::int64_t id, const QString& to, const QString& from, const QString& action,
                             const QString& status, int minutesAgo) {
  RemoteCommand c;
  c.id = id;
  c.to = to;
  c.from = from;
  c.fromName = QStringLiteral("Phone");
  c.action = action;
  c.status = status;
  c.created = now() - minutes(minutesAgo);
  return c;
}

// Draws pages from a signed-in device whose remote control lists are written directly by the
// tests, so no picture depends on a server's answer. Pages receive pointers to the fixture's
// theme, presenter and services, and must therefore be gone before the fixture is.
class DevicesGallery : public testing::Test {
 protected:
  DevicesGallery() {
    // A long-used installation, signed in.
    fillLargeAccount(*device.state, now());
    // Built here from references into device. It is declared after device, so it is also destroyed
    // before the objects it refers to.
    remote = std::make_unique<RemoteControl>(*device.service, *device.state, device.http, *device.store);
  }
  // themes() restyles the application object, which outlives the fixture. Putting the dark theme
  // back keeps later tests in the process from inheriting whatever was applied last.
  ~DevicesGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  void fill() {
    RemoteDevice office = galleryDevice("pc", "Office PC", "windows", kPower + QStringList{"cancel", "message"}, true);
    // 23:00 is still ahead of the 9:00 clock, and a power timer must lie in the future for its
    // strip to be shown.
    office.powerAt = dayAt(0, 23).ms();
    office.powerAction = QStringLiteral("shutdown");
    // It is online and lists every power action, so only the allow flag accounts for the missing
    // controls.
    RemoteDevice off = galleryDevice("old", "Old laptop", "windows", kPower, true);
    off.allow = false;
    RemoteDevice self = galleryDevice("me", "Desk", "linux", kPower, true);
    self.self = true;
    // The rest vary platform, capabilities and online state. The long name with an ampersand tries
    // out both fitting and escaping of text.
    remote->devices = {self,
                       office,
                       galleryDevice("den", "Den & study computer with a rather long name that will not fit", "linux",
                                     {"sleep", "lock"}, false),
                       galleryDevice("ph", "Pixel 8", "android", {"ring", "message"}, true),
                       off,
                       galleryDevice("tab", "Kitchen tablet", "android", {}, false),
                       galleryDevice("mac", "Studio Mac", "macos", {}, true)};
    // Same target and time as the timer on the office card, so the list and the card tell one
    // story.
    RemoteCommand timed = galleryCommand(20, "pc", "me", "shutdown", "scheduled", 3);
    timed.at = dayAt(0, 23).ms();
    timed.result = QStringLiteral("Office PC will shut down at 11:00 PM.");
    RemoteCommand note = galleryCommand(19, "pc", "ph", "message", "done", 9);
    note.text = QStringLiteral("Dinner is ready & the kids are waiting, come down before it gets cold please");
    note.result = QStringLiteral("Shown on the PC.");
    // Nine commands, newest first, with ids from 21 down to 13. The page lists at most eight, so
    // the last one falls off. The device "gone" is not in the list above, which covers a command
    // whose target can't be looked up.
    remote->recent = {galleryCommand(21, "ph", "me", "ring", "pending", 0), timed, note,
                      galleryCommand(18, "den", "me", "sleep", "expired", 60),
                      galleryCommand(17, "old", "me", "lock", "refused", 90),
                      galleryCommand(16, "gone", "me", "restart", "failed", 200),
                      galleryCommand(15, "pc", "ph", "lock", "done", 300),
                      galleryCommand(14, "pc", "me", "screenOff", "done", 900),
                      galleryCommand(13, "pc", "me", "screenOff", "done", 1000)};
    // Without this the page would count as still loading and would not show the list.
    remote->loaded = true;
  }

  // Runs draw once per brightness. The member theme is replaced before the call because context()
  // hands out its address, and the tag goes into the picture's name so the two runs don't
  // overwrite each other.
  void themes(const std::function<void(const QString&)>& draw) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      theme = buildTheme(Settings{}, b);
      applyTheme(*qApp, theme);
      draw(b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
  }

  PageContext context() {
    PageContext c;
    c.view = {.state = device.state.get(), .presenter = &presenter, .theme = &theme};
    c.view.services.sync = device.service.get();
    c.view.services.remote = remote.get();
    return c;
  }

  // Builds a new page for each picture, so no layout or scroll state carries over from another
  // width or theme.
  void shoot(const QString& name, int width, int height) {
    DevicesPage page(context());
    page.setAutoFillBackground(true);
    page.resize(width, height);
    page.show();
    // Showing and laying out widgets posts events that can post more of their own, so several
    // rounds run before the picture is taken.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    saveToGallery(&page, name);
  }

  // Declared first so that the clock is already fixed at 9:00 when the members below are built.
  FakeTime ft{dayAt(0, 9)};
  // The token is what makes this device signed in; the SignedOut test leaves it out.
  SyncDevice device{SyncDevice::Options{.syncServer = QStringLiteral("http://127.0.0.1:9"),
                                        .token = QStringLiteral("tok")}};
  std::unique_ptr<RemoteControl> remote;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
};

TEST_F(DevicesGallery, TheListAtBothWidths) {
  fill();
  themes([&](const QString& tag) {
    shoot(QStringLiteral("devices_list_1000_") + tag, 1000, 1900);
    shoot(QStringLiteral("devices_list_420_") + tag, 420, 2600);
  });
  // The devices stay filled in, so the error is drawn together with the list.
  remote->lastError = QStringLiteral("Can't reach your account right now.");
  themes([&](const QString& tag) { shoot(QStringLiteral("devices_error_420_") + tag, 420, 900); });
}

TEST_F(DevicesGallery, NoOtherDevicesAndLoading) {
  RemoteDevice self = galleryDevice("me", "Desk", "linux", kPower, true);
  self.self = true;
  remote->devices = {self};
  remote->loaded = true;
  themes([&](const QString& tag) { shoot(QStringLiteral("devices_none_1000_") + tag, 1000, 600); });
  // shoot() is not used here because the page also needs setShown(true): a page that isn't visible
  // waits without a spinner.
  remote->loaded = false;
  themes([&](const QString& tag) {
    DevicesPage page(context());
    page.setAutoFillBackground(true);
    page.setShown(true);
    page.resize(420, 400);
    page.show();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    saveToGallery(&page, QStringLiteral("devices_loading_420_") + tag);
  });
}

TEST_F(DevicesGallery, TheDialogs) {
  fill();
  themes([&](const QString& tag) {
    DevicesPage page(context());
    page.resize(1000, 1200);
    page.show();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    // Only prepares the presenter. The picture is taken when the next click opens a dialog, so
    // each grab() has to come before its click.
    const auto grab = [&](const QString& name, const std::function<void(QDialog*)>& fillIn) {
      // Captures by value because the hook runs after grab() has returned, when references to its
      // parameters would dangle.
      presenter.onDialog = [fillIn, name, tag](QDialog* d) {
        fillIn(d);
        d->adjustSize();
        d->setAutoFillBackground(true);
        saveToGallery(d, name + tag);
      };
      presenter.dismiss();
    };
    QWidget* office = page.findChild<QWidget*>(QStringLiteral("device.pc"));
    // The card is dereferenced below. A failure leaves only this lambda, so the other theme is
    // still drawn.
    ASSERT_TRUE(office);
    grab(QStringLiteral("devices_dialog_message_"), [](QDialog* d) {
      d->findChild<QPlainTextEdit*>(QStringLiteral("messageText"))
          ->setPlainText(QStringLiteral("Dinner is ready.\nCome down before it gets cold, and bring the plates"));
    });
    office->findChild<QPushButton*>(QStringLiteral("control.message"))->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    grab(QStringLiteral("devices_dialog_schedule_at_"), [](QDialog*) {});
    office->findChild<QPushButton*>(QStringLiteral("control.schedule"))->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    // Switches from a time of day to a delay, then picks 90 minutes and hibernate, so the picture
    // shows choices other than the starting ones.
    grab(QStringLiteral("devices_dialog_schedule_in_"), [](QDialog* d) {
      d->findChild<QPushButton*>(QStringLiteral("in"))->click();
      d->findChild<QPushButton*>(QStringLiteral("minutes.90"))->click();
      d->findChild<QPushButton*>(QStringLiteral("choice.hibernate"))->click();
    });
    office->findChild<QPushButton*>(QStringLiteral("control.schedule"))->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    grab(QStringLiteral("devices_dialog_rename_"), [](QDialog*) {});
    // Searched from the whole page, not from the office card.
    page.findChild<QPushButton*>(QStringLiteral("rename"))->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  });
}

// Reuses the fixture's context but swaps state, sync and remote for those of a second device
// without a token. All three have to be swapped together, or the page would mix signed-in and
// signed-out data.
TEST_F(DevicesGallery, SignedOut) {
  SyncDevice out{SyncDevice::Options{.syncServer = QStringLiteral("http://127.0.0.1:9")}};
  RemoteControl remoteOut(*out.service, *out.state, out.http, *out.store);
  themes([&](const QString& tag) {
    PageContext c = context();
    c.view.state = out.state.get();
    c.view.services.sync = out.service.get();
    c.view.services.remote = &remoteOut;
    DevicesPage page(c);
    page.setAutoFillBackground(true);
    page.resize(420, 500);
    page.show();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    saveToGallery(&page, QStringLiteral("devices_signed_out_420_") + tag);
  });
}

}  // namespace
}  // namespace mp::test
