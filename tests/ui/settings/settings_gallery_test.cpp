// Renders the settings page in both themes into PNGs under the build folder,
// for a person to look at: the wide page, the narrow index, a section on a
// phone-sized window, and the account card signed in, out and signing in.
#include "core/records/alert_profile.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/gallery.h"
#include "support/sync_device.h"
#include "support/sync_service_internals.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/settings/account/account_view.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/settings/profiles/profile_editor.h"
#include "ui/kit/page_context.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Builds settings pages and profile editors in the light and the dark theme and hands each to the
// gallery helper as a named picture. Nothing is asserted, so a wrong look does not fail a test.
// Each test applies the theme to the whole application before it builds a widget, and each name
// ends in the theme's tag to keep the two sets apart. The page helper shows a page and gives the
// event loop a few turns, so the picture is taken after layout.
void save(QWidget* w, const QString& name) { test::saveToGallery(w, name); }

// The page works with what the context points to, so state, theme and presenter must outlive the
// returned page. Without a section to open, the wide size gives the full page and the narrow one
// the index.
std::unique_ptr<SettingsPage> page(const ViewContext& context, QSize size, std::optional<QString> toOpen) {
  auto p = std::make_unique<SettingsPage>(PageContext{.view = context}, toOpen);
  // The page is rendered without a window around it, so it has to paint its own background.
  p->setAutoFillBackground(true);
  p->resize(size);
  p->follow(toOpen, true);
  p->show();
  // Showing a page queues further layout and paint work; several turns let it run before the
  // picture is taken.
  for (int i = 0; i < 3; ++i) test::ViewFixture::nextTurn();
  return p;
}

QString tagOf(Brightness b) { return b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

TEST(SettingsGallery, ThePageInBothThemes) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    // A fresh fixture for each theme keeps the state of one round out of the next.
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    QtPresenter presenter(v.theme);
    // The context keeps a bare pointer to this local presenter, so no page may live longer than
    // this round of the loop.
    v.context.presenter = &presenter;
    const QString tag = tagOf(b);
    // The temporary page lives until the end of the statement, long enough for the save, and is
    // gone before the next one is built.
    save(page(v.context, {1360, 852}, std::nullopt).get(), QStringLiteral("settings_wide_") + tag);
    save(page(v.context, {700, 900}, std::nullopt).get(), QStringLiteral("settings_index_") + tag);
    save(page(v.context, {420, 800}, QStringLiteral("general")).get(), QStringLiteral("settings_general_420_") + tag);
    {
      auto lower = page(v.context, {420, 800}, QStringLiteral("general"));
      auto* scroll = lower->findChild<QScrollArea*>(QStringLiteral("settingsScroll"));
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      // The new scroll position needs a turn before it shows in the picture.
      test::ViewFixture::nextTurn();
      save(lower.get(), QStringLiteral("settings_general_420_end_") + tag);
    }
    save(page(v.context, {700, 900}, QStringLiteral("power")).get(), QStringLiteral("settings_later_") + tag);
  }
}

TEST(SettingsGallery, TheAccountCard) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = tagOf(b);
    test::FakeTime time;
    Theme theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    QtPresenter presenter(theme);
    struct Shot {
      const char* name;
      bool signedIn;
      SyncStatus status;
      QSize size;
    };
    for (const Shot& shot : {Shot{"in", true, SyncStatus::idle, {420, 800}}, Shot{"in_wide", true, SyncStatus::error, {1360, 852}},
                             Shot{"out", false, SyncStatus::signedOut, {700, 900}},
                             Shot{"signing_in", false, SyncStatus::signingIn, {420, 800}}}) {
      // Only the signed-in shots start with a token. The device is made anew for each shot and
      // declared before the page, so the page goes first.
      test::SyncDevice device(test::SyncDevice::Options{
          .token = shot.signedIn ? std::optional<QString>(QStringLiteral("tok")) : std::nullopt});
      ViewContext context{.state = device.state.get(), .presenter = &presenter, .theme = &theme};
      context.services.sync = device.service.get();
      // Sets what the service reports directly, so no real sign-in is needed. The error text goes
      // to three of the four shots: the failed one and both that are not signed in; only "in" has
      // none.
      test::SyncServiceInternals::show(
          *device.service, shot.status, QStringLiteral("Ann Example"), QStringLiteral("ann@example.org"),
          time.now() - std::chrono::minutes(3),
          shot.status == SyncStatus::error || !shot.signedIn
              ? std::optional<QString>(QStringLiteral("Couldn't reach the sync service. Try again when you're online."))
              : std::nullopt);
      auto p = page(context, shot.size, QStringLiteral("account"));
      save(p.get(), QStringLiteral("settings_account_") + QString::fromLatin1(shot.name) + QLatin1Char('_') + tag);
    }
  }
}

TEST(SettingsGallery, AlertsProfilesAndTheProfileEditor) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    QtPresenter presenter(v.theme);
    v.context.presenter = &presenter;
    v.state().updateSettings([](Settings& s) { s.quietHoursEnabled = true; });
    // This profile's id is generated, so the editor loop below has to find it by name.
    v.state().upsertProfile(std::make_shared<AlertProfile>(
        AlertProfile{.name = QStringLiteral("Door"), .sound = QStringLiteral("custom:/home/me/door.wav")}));
    const QString tag = tagOf(b);
    for (const int width : {1360, 420}) {
      const QString size = QString::number(width) + QLatin1Char('_');
      save(page(v.context, {width, 852}, QStringLiteral("alerts")).get(), QStringLiteral("settings_alerts_") + size + tag);
      save(page(v.context, {width, 852}, QStringLiteral("profiles")).get(),
           QStringLiteral("settings_profiles_") + size + tag);
    }
    for (const char* id : {"p_violent", "Door"}) {
      // The list mixes an id and a name. "p_violent" is found here and matches no name below;
      // "Door" is no id, so the loop replaces this result with the profile of that name.
      AlertProfile shown = v.state().profile(QString::fromLatin1(id));
      for (const AlertProfilePtr& p : v.state().profiles())
        if (p->name == QLatin1String(id)) shown = *p;
      auto dialog = std::make_unique<QWidget>();
      dialog->setAutoFillBackground(true);
      auto* column = new QVBoxLayout(dialog.get());
      // The editor sits on a plain widget in place of its dialog, so nothing waits for an answer.
      // The widget owns it.
      column->addWidget(new ProfileEditor(v.context, shown, dialog.get()));
      // Taken after the editor is in the layout, so the hint covers its full height at a fixed
      // width of 520.
      dialog->resize(520, dialog->sizeHint().height());
      dialog->show();
      test::ViewFixture::nextTurn();
      save(dialog.get(), QStringLiteral("settings_profile_editor_") + QString::fromLatin1(id) + QLatin1Char('_') + tag);
    }
  }
}

}  // namespace
