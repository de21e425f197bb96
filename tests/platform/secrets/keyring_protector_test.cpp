/*
 * Checks how the master key is kept in a file when no Secret Service can be reached. One global
 * environment makes the session bus unreachable before the first test, so loadMasterKey falls back
 * to the file it is given. Other tests open Secrets over a temporary folder with a protector built
 * on such a file, and reopen the same folder with the same, another or a damaged key file to see
 * which secrets are still readable.
 */
#include "platform/secrets/keyring_protector.h"

#include "core/store/durable_file.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace mp;

namespace {

// No Secret Service answers in this process, so the real keyring is never reached.
class NoSecretService : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mp-test-bus");
    qunsetenv("DISPLAY");
  }
};
// GoogleTest takes ownership of the environment, so nothing deletes it here; the constant only
// makes the registration run before main.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new NoSecretService);

unsigned modeOf(const QString& path) {
  struct stat st {};
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600. A path that stat
  // cannot read gives 0, which matches no expected mode.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(KeyringProtector, KeyFileLivesInTheUsersConfigFolder) {
  const QString file = defaultMasterKeyFile();
  EXPECT_TRUE(file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/")) << qPrintable(file);
  EXPECT_FALSE(file.startsWith(Store::dataFolder()));
}

TEST(KeyringProtector, WithoutSecretServiceKeepsTheKeyInAPrivateFile) {
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/config/master.key";
  const auto first = loadMasterKey({file, true});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), 32);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(tmp.path() + "/config"), 0700u);
  EXPECT_EQ(loadMasterKey({file, true}), first) << "the same key on the next start";
  EXPECT_FALSE(readWholeFile(file).value_or("").contains(*first)) << "stored encoded, not raw";
}

TEST(KeyringProtector, SecretsSurviveARestartAndAreUselessUnderAnotherKey) {
  QTemporaryDir tmp;
  const QString keyFile = tmp.path() + "/master.key";
  {
    // The braces close the first Secrets before the folder is opened again, so the value must come
    // from disk.
    auto secrets = test::await(Secrets::open(tmp.path(), makeKeyringProtector({keyFile, true})));
    test::await(secrets->set("sync:token", QString("bearer-abc")));
  }
  auto again = test::await(Secrets::open(tmp.path(), makeKeyringProtector({keyFile, true})));
  EXPECT_EQ(again->get("sync:token"), QString("bearer-abc"));
  EXPECT_EQ(modeOf(tmp.path() + "/secrets.bin"), 0600u);

  auto elsewhere = test::await(Secrets::open(tmp.path(), makeKeyringProtector({tmp.path() + "/other.key", true})));
  EXPECT_FALSE(elsewhere->has("sync:token"));
}

// A damaged key file is replaced only while nothing sealed under a key is stored.
TEST(KeyringProtector, KeyIsNeverReplacedWhileSecretsSealedUnderItAreStored) {
  QTemporaryDir tmp;
  const QString keyFile = tmp.path() + "/master.key";
  // The temporary Secrets lives to the end of this statement, so it outlasts the awaited set.
  test::await(test::await(Secrets::open(tmp.path(), makeKeyringProtector({keyFile, true})))
                  ->set("sync:token", QString("bearer-abc")));
  const QByteArray key = readWholeFile(keyFile).value_or("");
  QFile damaged(keyFile);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("not a key");
  damaged.close();

  auto without = test::await(Secrets::open(tmp.path(), makeKeyringProtector({keyFile, true})));
  EXPECT_FALSE(without->has("sync:token"));
  test::await(without->set("ai:openai", QString("sk")));  // cannot be sealed: kept in memory only
  EXPECT_EQ(readWholeFile(keyFile), QByteArray("not a key")) << "no new key was made";
  EXPECT_FALSE(loadMasterKey({keyFile, false}, /*mayMakeKey=*/false).has_value());

  // Putting the original bytes back must bring the token back, which shows that the failed sealing
  // above did not overwrite the stored secrets.
  damaged.open(QIODevice::WriteOnly | QIODevice::Truncate);
  damaged.write(key);
  damaged.close();
  auto back = test::await(Secrets::open(tmp.path(), makeKeyringProtector({keyFile, true})));
  EXPECT_EQ(back->get("sync:token"), QString("bearer-abc"));
}

TEST(KeyringProtector, UnreadableKeyFileProtectsNothingAndIsKept) {
  QTemporaryDir tmp;
  const QString keyFile = tmp.path() + "/master.key";
  QDir().mkpath(keyFile);  // a folder in its place cannot be read as a key
  EXPECT_FALSE(loadMasterKey({keyFile, false}).has_value());
  EXPECT_TRUE(QFileInfo(keyFile).isDir());
}

}  // namespace
