#pragma once

#include "core/assistant/mail_reader.h"
#include "core/async/delay.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace mp::test {

// A mail list held in memory. A message's text is "Text of <key>" unless set;
// loading the message `failAt` throws; every load takes `loadTime` of scheduler time.
class FakeMailReader final : public MailReader {
 public:
  bool accounts = true;
  QList<EmailItemPtr> listed;
  QHash<QString, QString> texts;
  std::optional<QString> failAt;
  Duration loadTime{0};
  QStringList loaded;  // the keys asked for, in order

  // Appends `n` messages of account "acc", newest first, an hour apart from `newest`.
  void fill(int n, Time newest) {
    for (int i = 1; i <= n; ++i) {
      auto item = std::make_shared<EmailItem>();
      item->accountId = QStringLiteral("acc");
      item->uid = 1000 - i;
      item->from = QStringLiteral("Sender %1").arg(i);
      item->fromAddress = QStringLiteral("s%1@example.test").arg(i);
      item->subject = QStringLiteral("Subject %1").arg(i);
      item->date = newest - hours(i - 1);
      item->read = i % 2 == 0;
      listed.append(item);
    }
  }

  bool hasAccounts() const override { return accounts; }
  QList<EmailItemPtr> messages() const override { return listed; }
  QCoro::Task<QString> loadText(EmailItemPtr item) override {
    const QString key = item->key();
    loaded.append(key);
    if (loadTime.count() > 0) co_await delay(loadTime);
    if (failAt == key) throw std::runtime_error("mail reader failed");
    co_return texts.value(key, QStringLiteral("Text of ") + key);
  }
};

}  // namespace mp::test
