// What the application sends the runner to open: the runner reads the address
// strictly, so it must arrive fully encoded.
#include "platform/channels/runner_channels.h"

#include "core/channels/channel_registry.h"
#include "support/await.h"
#include "support/qstring_printer.h"

#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace mp {
namespace {

// The runner's side of the "open" channel: the address as it parses it.
class OpeningRunner final : public ChannelRegistry {
 public:
  QStringList names() const override { return {QStringLiteral("openAddress")}; }
  QCoro::Task<QVariant> invoke(QString, QString, QVariant args) override {
    received = QUrl(args.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    co_return received.isValid();
  }
  bool serve(QString, Handler) override { return false; }

  QUrl received;
};

TEST(RunnerChannelsOpen, AnAddressWithSpacesInItsQueryArrivesWhole) {
  OpeningRunner runner;
  RunnerChannels channels(runner);
  QUrl start(QStringLiteral("http://127.0.0.1:8080/auth/google/start"));
  start.setQuery(QStringLiteral("state=abc&device=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("desk (Linux)"))),
                 QUrl::StrictMode);
  EXPECT_TRUE(test::await(channels.open(start)));
  ASSERT_TRUE(runner.received.isValid());
  EXPECT_EQ(QUrlQuery(runner.received).queryItemValue(QStringLiteral("device"), QUrl::FullyDecoded), "desk (Linux)");
  EXPECT_EQ(runner.received, start);
}

}  // namespace
}  // namespace mp
