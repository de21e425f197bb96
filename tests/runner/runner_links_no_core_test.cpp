// The executable carries no application code: every core symbol lives once, in
// data/app.so, so a process-wide instance has one copy.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

namespace {

// The symbols `file` defines for the linker to use: code, data and constants,
// not the weak copies of inline functions and templates every user carries.
QSet<QString> strongSymbols(const QString& file) {
  QProcess nm;
  nm.start(QStringLiteral("nm"), {QStringLiteral("--defined-only"), QStringLiteral("--format=posix"), file});
  if (!nm.waitForFinished(60000) || nm.exitCode() != 0) return {};
  QSet<QString> symbols;
  for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 2) continue;
    const QString type = fields[1];
    if (type == u"T" || type == u"D" || type == u"B" || type == u"R") symbols.insert(fields[0]);
  }
  return symbols;
}

TEST(RunnerLinking, TheExecutableDefinesNoCoreSymbol) {
  const QSet<QString> core = strongSymbols(QStringLiteral(MP_CORE_LIB));
  const QSet<QString> runner = strongSymbols(QStringLiteral(MP_RUNNER_EXE));
  if (core.isEmpty() || runner.isEmpty()) GTEST_SKIP() << "nm is not available or cannot read the binaries";
  QStringList shared = (core & runner).values();
  shared.sort();
  EXPECT_TRUE(shared.isEmpty()) << shared.mid(0, 20).join(u'\n').toStdString();
}

}  // namespace
