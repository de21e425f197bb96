#pragma once

#include "core/email/email_service.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "support/await.h"
#include "support/fakes/fake_browser.h"
#include "support/fakes/scripted_presenter.h"
#include "support/recording_voice.h"
#include "support/state_fixture.h"
#include "ui/kit/view_context.h"
#include "ui/theme/theme.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace mp::test {

// What the mail views are made with: a loaded state whose desktop has a
// recording speaker and a fake browser, a mail service over the same data
// folder with real secrets, the dark theme and a scripted presenter. Put the
// mail document with putMailbox() (or start the service empty with openMail()).
struct MailViewFixture {
  MailViewFixture() {
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    DesktopPorts ports = f.desktop.ports();
    ports.browser = &browser;
    f.load(ports);
    f.desktop.speaker.onSpeak = [this](QString text, QString source, bool asked) -> QCoro::Task<> {
      spoken << text;
      sources << source + (asked ? QStringLiteral(" asked") : QString());
      co_return;
    };
    secrets = await(Secrets::open(_secretsDir.path(), std::make_shared<SecretboxProtector>([k = _key](bool) {
                                    return std::optional<QByteArray>(k);
                                  })));
    context = {.state = f.state.get(), .presenter = &presenter, .theme = &theme};
    context.services.voice = &voice.router;
    context.services.secrets = secrets.get();
  }

  // A mail service over the folder's stored "email" document (none: no account).
  void openMail(ImapClient::Options imap = {}) {
    email = std::make_unique<EmailService>(f.store, secrets, std::move(imap));
    await(email->load());
    context.services.email = email.get();
  }
  void putMailbox(const Json& document, ImapClient::Options imap = {}) {
    f.putDocument(EmailService::kStoreKey, document);
    openMail(std::move(imap));
  }
  AppState& state() { return *f.state; }
  static void nextTurn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  StateFixture f;
  FakeBrowser browser{f.http};
  QStringList spoken;
  QStringList sources;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  RecordingVoice voice;
  std::shared_ptr<Secrets> secrets;
  std::unique_ptr<EmailService> email;
  ViewContext context;

 private:
  QTemporaryDir _secretsDir;
  QByteArray _key = SecretboxProtector::newKey();
};

}  // namespace mp::test
