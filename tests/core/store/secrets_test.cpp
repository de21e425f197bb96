/*
 * Tests the store of named secrets, which keeps values in memory and writes them sealed to one
 * JSON file. A protector seals and opens each value with a key, so the tests vary the key, the
 * protector or the file and then open the store anew to see what survives. Opening and setting are
 * asynchronous and are awaited before the file is looked at. Values that cannot be opened must
 * neither appear as present nor be lost when the file is rewritten.
 */
#include "core/store/secrets.h"

#include "core/json/json.h"
#include "core/store/durable_file.h"
#include "core/store/secretbox_protector.h"
#include "support/await.h"
#include "support/hostile_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using namespace mp;

namespace {

// The callback ignores its argument, which says whether a new key may be made, and hands out the
// given key each time. Two protectors made from one key can therefore open each other's values, as
// after a restart.
std::shared_ptr<Protector> protectorWith(QByteArray key) {
  return std::make_shared<SecretboxProtector>([key](bool) { return std::optional<QByteArray>(key); });
}

// Protects nothing, as when no master key can be had.
class RefusingProtector final : public Protector {
 public:
  std::optional<QByteArray> protect(const QByteArray&) override { return std::nullopt; }
  std::optional<QByteArray> unprotect(const QByteArray&) override { return std::nullopt; }
};

// Gives the permission bits alone, or 0 when the file cannot be examined, which no test here
// expects as a mode.
unsigned modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and its own key.
// Calling open() again within a test plays the part of a restart on the same file.
class SecretsTest : public ::testing::Test {
 protected:
  std::shared_ptr<Secrets> open(std::shared_ptr<Protector> protector = nullptr) {
    return test::await(Secrets::open(_tmp.path(), protector ? protector : _protector));
  }
  QString file() const { return _tmp.path() + "/secrets.bin"; }
  Json fileJson() const { return parseJson(readWholeFile(file()).value_or("")); }

  QTemporaryDir _tmp;
  QByteArray _key = SecretboxProtector::newKey();
  // Built from _key, which must stay declared above it, since members are initialised in the order
  // of their declaration.
  std::shared_ptr<Protector> _protector = protectorWith(_key);
};

TEST_F(SecretsTest, ValuesSurviveARestartInTheirOrder) {
  auto secrets = open();
  test::await(secrets->set("sync:token", QString("tok-1")));
  test::await(secrets->set("ai:openai", QString("sk-Ω-key")));
  test::await(secrets->set("mail:acc-1", QString("app password")));
  test::await(secrets->set("sync:token", QString("tok-2")));  // keeps its place

  // A separate protector with the same key shows that nothing depends on the memory of the first
  // store.
  auto reopened = open(protectorWith(_key));
  EXPECT_EQ(reopened->get("sync:token"), QString("tok-2"));
  EXPECT_EQ(reopened->get("ai:openai"), QString("sk-Ω-key"));
  EXPECT_EQ(reopened->get("mail:acc-1"), QString("app password"));
  std::vector<std::string> names;
  // The JSON needs a name of its own: items() only refers to it, and a temporary in the loop
  // header would be gone before the first step.
  const Json stored = fileJson();
  for (const auto& [name, value] : stored.items()) names.push_back(name);
  // Alphabetical order would put "ai:openai" first, so this checks the order of first insertion,
  // which the second set of "sync:token" does not change.
  EXPECT_EQ(names, (std::vector<std::string>{"sync:token", "ai:openai", "mail:acc-1"}));
}

TEST_F(SecretsTest, EmptyOrNullRemovesTheKey) {
  auto secrets = open();
  test::await(secrets->set("tts:elevenlabs", QString("v1")));
  test::await(secrets->set("ai:claude", QString("v2")));
  EXPECT_TRUE(secrets->has("tts:elevenlabs"));

  // A null string and nullopt both remove the entry, from memory and from the file, which is left
  // as an empty object.
  test::await(secrets->set("tts:elevenlabs", QString()));
  test::await(secrets->set("ai:claude", std::nullopt));
  EXPECT_FALSE(secrets->has("tts:elevenlabs"));
  EXPECT_FALSE(secrets->get("ai:claude").has_value());
  EXPECT_EQ(fileJson(), Json::object());
}

TEST_F(SecretsTest, AbsentKeyIsNotThere) {
  auto secrets = open();
  EXPECT_FALSE(secrets->has("ai:grok"));
  EXPECT_FALSE(secrets->get("ai:grok").has_value());
}

TEST_F(SecretsTest, FileNeverHoldsAValueInTheClear) {
  const QString value = "very-secret-token-1234567890";
  auto secrets = open();
  test::await(secrets->set("sync:token", value));
  const QByteArray bytes = readWholeFile(file()).value_or("");
  EXPECT_FALSE(bytes.contains(value.toUtf8()));
  // Sealed values are stored as Base64 text, so a value that was merely encoded would slip past
  // the check before this one. Names, in contrast, are readable in the file.
  EXPECT_FALSE(bytes.contains(value.toUtf8().toBase64()));
  EXPECT_TRUE(fileJson().contains("sync:token"));
  EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(SecretsTest, FileSealedUnderAnotherKeyReadsAsEmpty) {
  auto secrets = open();
  test::await(secrets->set("sync:token", QString("t")));
  auto elsewhere = open(protectorWith(SecretboxProtector::newKey()));
  EXPECT_FALSE(elsewhere->has("sync:token"));
}

// A session where the key is not at hand must not cost the values sealed under it.
TEST_F(SecretsTest, ValuesThatCannotBeDecodedAreKeptWhenTheFileIsRewritten) {
  auto secrets = open();
  test::await(secrets->set("sync:token", QString("tok")));
  test::await(secrets->set("ai:openai", QString("sk")));
  const Json sealed = fileJson();

  auto elsewhere = open(protectorWith(SecretboxProtector::newKey()));
  EXPECT_FALSE(elsewhere->has("sync:token"));
  // Each set rewrites the file, and the entry for "sync:token" has to be carried over exactly as
  // it was read, although this session cannot open it. Only a new value under the same name may
  // replace such an entry.
  test::await(elsewhere->set("mail:acc-1", QString("pw")));
  test::await(elsewhere->set("ai:openai", QString("sk-new")));  // replaces the old value
  EXPECT_EQ(fileJson()["sync:token"], sealed["sync:token"]) << "kept as it was";

  auto back = open(protectorWith(_key));
  EXPECT_EQ(back->get("sync:token"), QString("tok"));
  EXPECT_FALSE(back->has("ai:openai")) << "sealed under the other key now";
}

TEST_F(SecretsTest, NoNewKeyIsAskedForWhileSealedValuesAreStored) {
  std::vector<bool> asked;
  const auto recording = [&] {
    // Records the flag of each request for the key. The list is captured by reference and must
    // outlive the protectors.
    return std::make_shared<SecretboxProtector>([&asked, key = _key](bool mayMakeKey) {
      asked.push_back(mayMakeKey);
      return std::optional<QByteArray>(key);
    });
  };
  test::await(open(recording())->set("a", QString("1")));
  open(recording());
  // The first store finds no sealed values, so a key may be made. The second finds one and asks
  // with false, as a fresh key could not open what is already there.
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(SecretsTest, HostileFilesNeitherHangNorLoseTheFileNorReachOutside) {
  for (const test::HostileCase& c : test::hostileCases()) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + Secrets::kFileName;
    const QString outside = dir.path() + "/victim";
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("victim");
    // Closing writes the bytes out before a case may link to this file.
    victim.close();
    const QByteArray good = R"({"MARK":"@@"})";
    test::plantHostile(c.how, path, good, outside);

    auto secrets = test::await(Secrets::open(dir.path(), _protector));
    test::await(secrets->set("sync:token", QString("t")));

    EXPECT_EQ(readWholeFile(outside), QByteArray("victim"));
    // Whether the planted file is kept as a copy depends on the case, but in each one the store
    // must accept a new value and find it again when reopened.
    EXPECT_EQ(test::setAsideCopiesOf(path).size(), c.setAside ? 1 : 0);
    EXPECT_EQ(test::await(Secrets::open(dir.path(), _protector))->get("sync:token"), QString("t"));
  }
}

TEST_F(SecretsTest, DamagedMembersAreSkippedAlone) {
  auto secrets = open();
  test::await(secrets->set("a", QString("1")));
  test::await(secrets->set("b", QString("2")));
  Json doc = fileJson();
  // Three kinds of damage: a member that is not text, text that is not Base64, and valid Base64
  // whose content was never sealed. None may take the intact members down with it.
  doc["n"] = 42;
  doc["not-base64"] = "@@@";
  doc["not-sealed"] = QByteArray("plain").toBase64().toStdString();
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray::fromStdString(doc.dump()));
  f.close();

  auto reopened = open();
  EXPECT_EQ(reopened->get("a"), QString("1"));
  EXPECT_EQ(reopened->get("b"), QString("2"));
  for (const char* gone : {"n", "not-base64", "not-sealed"}) EXPECT_FALSE(reopened->get(gone).has_value()) << gone;
}

TEST_F(SecretsTest, UnreadableFileGivesAnEmptyMap) {
  // Broken JSON, valid JSON that is not an object, and an empty file all have to open without an
  // error.
  for (const QByteArray& text : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("")}) {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    EXPECT_FALSE(open()->has("a")) << text.constData();
  }
}

TEST_F(SecretsTest, ValueThatCannotBeProtectedStaysInMemoryOnly) {
  auto secrets = open(std::make_shared<RefusingProtector>());
  test::await(secrets->set("ai:gemini", QString("key")));
  // The value can be used for this session, but rather than being written unsealed it is left out
  // of the file.
  EXPECT_EQ(secrets->get("ai:gemini"), QString("key"));
  EXPECT_EQ(fileJson(), Json::object());
}

TEST_F(SecretsTest, FailedWriteReachesTheCallerAndMemoryKeepsTheValue) {
  // The folder does not exist, so opening succeeds with an empty store and the first write is what
  // fails. The error passes through the awaited call, and the value set before it stays usable.
  auto secrets = test::await(Secrets::open(_tmp.path() + "/missing", _protector));
  EXPECT_THROW(test::await(secrets->set("ai:custom", QString("k"))), FileError);
  EXPECT_EQ(secrets->get("ai:custom"), QString("k"));
}

}  // namespace
