// Rules of the code that the compiler does not enforce, checked over the sources.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// The source files under the given folders whose text matches `rule`; this
// folder, which spells the shapes out, is left out.
QStringList filesMatching(const QRegularExpression& rule, std::initializer_list<const char*> folders) {
  QStringList offenders;
  for (const char* folder : folders) {
    QDirIterator it(QStringLiteral(MP_SOURCE_DIR "/") + QLatin1String(folder),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.contains(QLatin1String("/tests/toolchain/"))) continue;
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        offenders.append(path + QStringLiteral(" (unreadable)"));
        continue;
      }
      if (rule.match(QString::fromUtf8(file.readAll())).hasMatch()) offenders.append(path);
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

}  // namespace
