// Rules of the code that the compiler does not enforce, checked over the sources.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// Whether the file at `path` matches `rule`; an unreadable one is listed as such.
void checkFile(const QString& path, const QRegularExpression& rule, QStringList& offenders) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    offenders.append(path + QStringLiteral(" (unreadable)"));
    return;
  }
  if (rule.match(QString::fromUtf8(file.readAll())).hasMatch()) offenders.append(path);
}

// The source files under the given folders (or the given files) whose text
// matches `rule`; this folder, which spells the shapes out, is left out.
QStringList filesMatching(const QRegularExpression& rule, std::initializer_list<const char*> folders) {
  QStringList offenders;
  for (const char* folder : folders) {
    const QString root = QStringLiteral(MP_SOURCE_DIR "/") + QLatin1String(folder);
    if (QFileInfo(root).isFile()) {
      checkFile(root, rule, offenders);
      continue;
    }
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.contains(QLatin1String("/tests/toolchain/"))) continue;
      checkFile(path, rule, offenders);
    }
  }
  return offenders;
}

TEST(SourceRules, NoTaskIsAwaitedThroughAConditionalExpression) {
  // GCC 12 destroys the task of `co_await (c ? f() : g())` twice (tests/toolchain/co_await_temporaries_test.cpp).
  const QRegularExpression rule(QStringLiteral(R"(co_await\s*\([^;]*\?[^;]*:)"));
  const QStringList offenders = filesMatching(rule, {"src", "runner", "tests", "bench"});
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}

TEST(SourceRules, EveryConnectionToAFunctorNamesAContext) {
  // What QT_NO_CONTEXTLESS_CONNECT enforces from Qt 6.7 on: connect(sender, &Signal, [..] …)
  // without a context object outlives a destroyed receiver.
  const QRegularExpression rule(QStringLiteral(R"(\bconnect\(\s*[^,;()]+(\([^;()]*\))?\s*,\s*&[\w:]+\s*,\s*\[)"));
  const QStringList offenders = filesMatching(rule, {"src", "runner", "tests", "bench"});
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}

TEST(SourceRules, TheServicesBehindTheStateNeverIncludeIt) {
  // AppState is the facade over these services; one reaching back up into
  // src/core/state would tie the layers into a knot.
  const QRegularExpression rule(QStringLiteral(R"(#include\s+"core/state/)"));
  const QStringList offenders = filesMatching(
      rule, {"src/core/collections", "src/core/alerts", "src/core/reminders", "src/core/narration", "src/core/calendar",
             "src/core/sync/sync_bridge.h", "src/core/sync/sync_bridge.cpp", "src/core/sync/backup.h",
             "src/core/sync/backup.cpp"});
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}

TEST(SourceRules, OnlyTheCompositionRootNamesTheSystemBus) {
  // Power actions reach logind on the bus they are handed: a test hands them a
  // private one, so nothing but the program itself can reach the real logind.
  const QRegularExpression rule(QStringLiteral(R"(\bsystemBus\s*\()"));
  const QStringList offenders = filesMatching(rule, {"src/core", "src/platform", "src/ui", "tests", "bench"});
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}

}  // namespace
