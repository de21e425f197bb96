/*
 * Gives each test an email service that can be torn down and rebuilt over the same files, to check
 * what survives a restart. The store folder, secrets folder and key live as long as the fixture,
 * while `reopen` replaces the secrets and the service.
 */
#pragma once

#include "core/email/email_service.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/temp_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mp::test {

// An EmailService over a temporary store and real secrets, under virtual time,
// counting its notifications; `reopen` builds a new one on the same folder.
class EmailFixture : public ::testing::Test {
 protected:
  EmailFixture() { reopen(); }

  void reopen(ImapClient::Options imap = {}) {
    // Pending writes must reach the disk before the new service loads from it.
    if (service) store.flush();
    secrets = await(Secrets::open(_secretsDir.path(), std::make_shared<SecretboxProtector>([k = _key](bool) {
                                    return std::optional<QByteArray>(k);
                                  })));
    service = std::make_unique<EmailService>(store.store, secrets, std::move(imap));
    await(service->load());
    QObject::connect(service.get(), &EmailService::changed, service.get(), [this] { ++notified; });
    // Counting starts after loading, so tests see only the notifications they cause.
    notified = 0;
  }

  EmailAccount account(const QString& id, const QString& host = QStringLiteral("imap.example.test")) {
    EmailAccount a;
    a.id = id;
    a.name = id;
    a.address = id + QStringLiteral("@example.test");
    a.username = a.address;
    a.host = host;
    return a;
  }

  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  TempStore store;
  std::shared_ptr<Secrets> secrets;
  std::unique_ptr<EmailService> service;
  int notified = 0;

 private:
  QTemporaryDir _secretsDir;
  // Kept across `reopen`, since secrets sealed with one key cannot be opened with another.
  QByteArray _key = SecretboxProtector::newKey();
};

}  // namespace mp::test
