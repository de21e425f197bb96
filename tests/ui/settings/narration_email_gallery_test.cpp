// Renders the narration and email sections in both palettes, wide and phone
// sized, into PNGs under the build folder for a person to look at: the whole
// section bodies, the page around them, the voice pack card in each state, and
// a failing mail account.
#include "core/email/email_account.h"
#include "core/email/email_service.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/cloud_voice.h"
#include "core/voice/voice_option.h"
#include "support/await.h"
#include "support/gallery.h"
#include "support/loopback_voices.h"
#include "support/mail_view_fixture.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/settings/email/email_settings_view.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/settings/narration/narration_view.h"
#include "ui/settings/narration/voice_pack_card.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/settings/narration/voice_picker_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Draws `body` at `width` and its own full height.
void saveWhole(QWidget* body, int width, const QString& name) {
  // The body has no page behind it here, so it is told to fill its own background with the palette
  // in use.
  body->setAutoFillBackground(true);
  // The 400 is a throwaway height. The layouts must first run at the target width, because the
  // full height of wrapped text depends on that width.
  body->resize(width, 400);
  body->show();
  // Qt delivers layout requests as posted events, so a few turns of the event loop let the nested
  // layouts settle before the height is read. The same wait after the second resize makes the
  // picture show the final geometry.
  for (int i = 0; i < 3; ++i) test::ViewFixture::nextTurn();
  // heightForWidth gives -1 for a widget whose height does not depend on its width. The size
  // hint's height is taken then.
  body->resize(width, body->heightForWidth(width) > 0 ? body->heightForWidth(width) : body->sizeHint().height());
  for (int i = 0; i < 3; ++i) test::ViewFixture::nextTurn();
  test::saveToGallery(body, name);
}

// Unlike saveWhole, this keeps the size it is given, so a section longer than the window is cut
// off as it would be on screen. The page is built, pictured and destroyed within the call.
void savePage(const ViewContext& context, QSize size, const QString& section, const QString& name) {
  auto page = std::make_unique<SettingsPage>(PageContext{.view = context}, section);
  page->setAutoFillBackground(true);
  page->resize(size);
  page->follow(section, true);
  page->show();
  for (int i = 0; i < 3; ++i) test::ViewFixture::nextTurn();
  test::saveToGallery(page.get(), name);
}

TEST(NarrationEmailGallery, TheNarrationSection) {
  test::ViewFixture base;
  base.voice.system.installed = {"English (Great Britain)", "English (America)", "Deutsch", "Français"};
  base.state().updateSettings([](Settings& s) {
    s.narrationEnabled = true;
    // The stored voice is one of the installed names above, so the backup voice box can show it
    // instead of falling back to the system default.
    s.narrationVoice = QStringLiteral("English (America)");
  });
  Theme theme;
  ViewContext context;
  test::inBothPalettes(theme, context, base.context, [&](const QString& tag) {
    QtPresenter presenter(theme);
    // The presenter lives for one run of this callback, so the pointer is set again in every run,
    // before a view is built from the context.
    context.presenter = &presenter;
    context.services.systemVoice = &base.voice.system;
    for (const int width : {1360, 420}) {
      const QString size = QString::number(width) + QLatin1Char('_');
      savePage(context, {width, 852}, QStringLiteral("narration"), QStringLiteral("settings_narration_") + size + tag);
      // The section body is drawn a second time without its page, at 900 or 400 wide, so that rows
      // below the page's 852 pixels are seen too.
      NarrationView whole(context, SettingsWrite(context));
      whole.picker()->showNote(QStringLiteral("Playing Heart…"));
      saveWhole(&whole, width == 1360 ? 900 : 400, QStringLiteral("settings_narration_whole_") + size + tag);
    }
  });
}

TEST(NarrationEmailGallery, ThePackCardInEachState) {
  test::ViewFixture base;
  Theme theme;
  ViewContext context;
  test::inBothPalettes(theme, context, base.context, [&](const QString& tag) {
    for (const int width : {600, 400}) {
      QWidget box;
      auto* column = new QVBoxLayout(&box);
      // Only the failed state carries an error text. It is long enough to show how the card wraps
      // it at the narrow width.
      const std::pair<LocalVoiceStatus, std::optional<QString>> states[] = {
          {LocalVoiceStatus::missing, std::nullopt},
          {LocalVoiceStatus::downloading, std::nullopt},
          {LocalVoiceStatus::unpacking, std::nullopt},
          {LocalVoiceStatus::ready, std::nullopt},
          {LocalVoiceStatus::failed, QStringLiteral("Couldn't reach the download. Check the internet connection and "
                                                    "try again.")},
      };
      for (const auto& [status, error] : states) {
        // The box is the parent of the cards and deletes them when it goes out of scope at the end
        // of each width.
        auto* card = new VoicePackCard(context, SettingsWrite(context), &box);
        // The same 0.42 and 333 go to every state, so the cards differ by status and error alone.
        card->showPack(voicePackSnapshot(status, 0.42, error, 333));
        column->addWidget(card);
      }
      saveWhole(&box, width, QStringLiteral("voice_pack_") + QString::number(width) + QLatin1Char('_') + tag);
    }
  });
}

TEST(NarrationEmailGallery, ThePickerWithManyAccountVoices) {
  test::ViewFixture base;
  test::LoopbackVoices voices;
  // This comes before inBothPalettes is handed base.context, which the pictured context is based
  // on.
  voices.into(base.context);
  test::await(voices.secrets->set("tts:elevenlabs", QString("xi-gallery")));
  test::await(voices.secrets->set("ai:openai", QString("sk-gallery")));
  voices.serveElevenVoices(9);
  base.state().updateSettings([](Settings& s) { s.voiceKey = QStringLiteral("openai:nova:"); });
  Theme theme;
  ViewContext context;
  test::inBothPalettes(theme, context, base.context, [&](const QString& tag) {
    for (const int width : {900, 400}) {
      VoicePickerView picker(context, SettingsWrite(context));
      // The voice list is loaded over a request. Without waiting for it, the picture could be
      // taken before the nine voices are in.
      test::await(picker.loadElevenVoices());
      picker.showNote(QStringLiteral("Voice problem: OpenAI rejected the API key. (the device voice was used instead)."));
      saveWhole(&picker, width, QStringLiteral("voice_picker_") + QString::number(width) + QLatin1Char('_') + tag);
    }
  });
}

TEST(NarrationEmailGallery, TheEmailSectionWithAFailingAccount) {
  test::MailViewFixture m;
  EmailAccount ok;
  ok.id = "a1";
  ok.address = "ann.example@gmail.com";
  // Counted back from the fixture's clock, so the account's last check is twelve minutes old
  // whatever the real time is.
  ok.lastCheck = m.f.time.now() - std::chrono::minutes(12);
  EmailAccount failing;
  failing.id = "a2";
  failing.address = "work.address.that.is.rather.long@outlook.example.com";
  failing.lastError = QStringLiteral("The server refused the password. Make a new app password and add it again.");
  EmailAccount off;
  off.id = "a3";
  off.address = "old@example.org";
  off.enabled = false;
  // The accounts go in through toJson, in their stored form, and before any view is built: one
  // checked normally, one failing with a long address, one switched off.
  m.putMailbox(Json{{"accounts", Json::array({ok.toJson(), failing.toJson(), off.toJson()})}, {"every", 15}});
  Theme theme;
  ViewContext context;
  test::inBothPalettes(theme, context, m.context, [&](const QString& tag) {
    QtPresenter presenter(theme);
    context.presenter = &presenter;
    for (const int width : {1360, 420}) {
      const QString size = QString::number(width) + QLatin1Char('_');
      savePage(context, {width, 852}, QStringLiteral("email"), QStringLiteral("settings_email_") + size + tag);
      EmailSettingsView whole(PageContext{.view = context}, SettingsWrite(context));
      saveWhole(&whole, width == 1360 ? 900 : 400, QStringLiteral("settings_email_whole_") + size + tag);
    }
  });
}

}  // namespace
