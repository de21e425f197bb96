#include "core/store/store.h"

#include "support/await.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace mp;

namespace {

// A child writes one key in a tight loop and is killed at random moments; the
// document read afterwards must always be whole: the one the child last
// reported as written, or a later one.
TEST(StoreCrash, KilledWriterNeverLeavesATornDocument) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString child = QStringLiteral(MP_TEST_BINARY_DIR "/tests/store_crash_child");
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);

  int killedMidWrite = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    QProcess process;
    process.start(child, {tmp.path()});
    ASSERT_TRUE(process.waitForStarted()) << qPrintable(process.errorString());

    // Let it report a random number of completed writes, then kill it while it goes on.
    const int wanted = std::uniform_int_distribution<int>(1, 40)(random);
    int reported = 0;
    int lastWritten = -1;
    while (reported < wanted) {
      if (!process.canReadLine()) {
        ASSERT_TRUE(process.waitForReadyRead(30000)) << "the child stopped writing";
        continue;
      }
      lastWritten = process.readLine().trimmed().toInt();
      ++reported;
    }
    process.kill();
    ASSERT_TRUE(process.waitForFinished(30000));
    if (QFileInfo::exists(tmp.path() + "/crash.json.tmp")) ++killedMidWrite;

    auto store = test::await(Store::at(tmp.path()));
    const Json doc = test::await(store->read(QStringLiteral("crash")));
    ASSERT_TRUE(doc.is_object()) << doc.dump();
    const int seq = doc.value("seq", -1);
    EXPECT_GE(seq, lastWritten);
    EXPECT_EQ(doc.value("end", -2), seq);
    EXPECT_EQ(doc.value("pad", std::string()).size(), static_cast<std::size_t>((seq * 7919) % 60000));
  }
  std::printf("killed with a temporary file present in %d of 60 rounds\n", killedMidWrite);
}

}  // namespace
