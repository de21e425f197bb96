// Dictation over the runner's speech-recognition channel, served by the
// recogniser in the application: calls go through, reports come back in order.
#include "core/channels/channel_names.h"
#include "core/channels/channel_registry.h"
#include "core/dictation/dictation.h"
#include "platform/channels/channel_recogniser.h"
#include "platform/dictation/recognition_channel.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_recogniser.h"

#include <gtest/gtest.h>

#include <map>

namespace mp::test {
namespace {

// The runner's registry as the application sees it: the speech channel fails
// with "not available" until it is served.
class Registry final : public ChannelRegistry {
 public:
  QStringList names() const override { return {QString::fromLatin1(channels::kSpeechRecognition)}; }
  // As this is a coroutine, the ChannelError is stored in the task and comes out where the task is
  // awaited, not at the call.
  QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args) override {
    const auto it = _served.find(channel);
    if (it == _served.end()) throw ChannelError(QStringLiteral("not available"));
    // The copy keeps the handler alive while its answer is awaited, even if serve() replaces the
    // map entry in the meantime.
    const Handler handler = it->second;
    auto answering = handler(std::move(method), std::move(args));
    co_return co_await std::move(answering);
  }
  bool serve(QString channel, Handler handler) override {
    // A name outside names() is refused. Serving a known name again replaces its earlier handler.
    if (!names().contains(channel)) return false;
    _served[channel] = std::move(handler);
    return true;
  }

 private:
  std::map<QString, Handler> _served;
};

// Joins both ends in one process: a call goes from client through registry to served, which passes
// it to recogniser. Tests script the recogniser and look at the client or at a Dictation on top of
// it.
class RecognitionChannelTest : public ::testing::Test {
 protected:
  RecognitionChannelTest() {
    registry.serve(QString::fromLatin1(channels::kSpeechRecognition),
                   [this](QString method, QVariant args) { return served.invoke(method, args); });
  }
  FakeTime time;
  FakeRecogniser recogniser;
  // The order of these members matters: served refers to recogniser and client to registry, so
  // each is built after what it uses. The registry, whose handler calls served, is also destroyed
  // before it.
  RecognitionChannel served{recogniser};
  Registry registry;
  ChannelRecogniser client{registry};
};

TEST_F(RecognitionChannelTest, DictationHearsThePhraseThroughTheChannel) {
  Dictation dictation(client);
  QStringList phrases;
  Settings settings;
  ASSERT_TRUE(await(dictation.start(settings, [&](const QString& p) { phrases.append(p); })));
  EXPECT_EQ(recogniser.listenCalls(), 1);
  recogniser.sendLevel(0.5);
  recogniser.sendResult(QStringLiteral("buy milk"), false);
  // The reports sent above are looked at only after runDue(); a new test that sends reports needs
  // the same step before its expectations.
  time.runDue();
  EXPECT_EQ(dictation.partialText(), QStringLiteral("buy milk"));
  EXPECT_DOUBLE_EQ(dictation.soundLevel(), 0.5);
  // The partial text was shown as spoken, but the final phrase is tidied: "buy milk full stop"
  // arrives as "Buy milk."
  recogniser.sendResult(QStringLiteral("buy milk full stop"), true);
  recogniser.sendStatus(QStringLiteral("done"));
  time.runDue();
  EXPECT_EQ(phrases, QStringList{QStringLiteral("Buy milk.")});
}

TEST_F(RecognitionChannelTest, FailuresArriveAsTheirSentences) {
  recogniser.scriptInitialise(QStringLiteral("No model is installed."));
  EXPECT_THROW(await(client.initialise({}, {})), ChannelError);
  recogniser.scriptLocales({{QStringLiteral("en-US"), QStringLiteral("English (United States)")}});
  // The failed initialise does not block the channel: the next call is answered as usual.
  EXPECT_EQ(await(client.locales()),
            (QList<RecognitionLocale>{{QStringLiteral("en-US"), QStringLiteral("English (United States)")}}));
  recogniser.scriptListenFailure(QStringLiteral("No microphone."));
  // A plain try block, since the message is compared as well as the type; the added failure
  // catches a listen() that returns normally.
  try {
    await(client.listen({}, {}, {}));
    ADD_FAILURE() << "listen should fail";
  } catch (const ChannelError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("No microphone."));
  }
}

TEST_F(RecognitionChannelTest, AnErrorReportReachesDictation) {
  Dictation dictation(client);
  Settings settings;
  ASSERT_TRUE(await(dictation.start(settings, [](const QString&) {})));
  // start() has already succeeded, so this error cannot come through its result: it has to appear
  // in error() and end the listening.
  recogniser.sendError(QStringLiteral("The microphone went away."), true);
  time.runDue();
  EXPECT_EQ(dictation.error(), std::optional<QString>(QStringLiteral("The microphone went away.")));
  EXPECT_FALSE(dictation.listening());
}

}  // namespace
}  // namespace mp::test
