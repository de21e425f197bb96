// Runs a fuzz target over every input of its corpus, as a test: a failing
// input aborts it, as it would abort the fuzzer.
//   t_fuzz_<target> <corpus folder> [GoogleTest flags]
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

QString corpusFolder;

TEST(FuzzCorpus, EveryInputRunsClean) {
  const QDir corpus(corpusFolder);
  const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty()) << "no corpus in \"" << corpusFolder.toStdString() << '"';
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(corpus.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())),
              0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) corpusFolder = QString::fromLocal8Bit(argv[1]);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  return RUN_ALL_TESTS();
}
