// Product code opens dialogs and menus with open()/popup() and awaits their
// signals; a nested event loop lets a view be deleted under its own feet.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(NoNestedEventLoops, NoExecCallsInSources) {
  const QString src = QStringLiteral(MP_FIXTURES_DIR "/../../src");
  const QRegularExpression call(QStringLiteral(R"((\.|->|::)exec\s*\()"));
  QStringList found;
  QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ++files;
    int line = 0;
    while (!file.atEnd()) {
      ++line;
      const QString text = QString::fromUtf8(file.readLine());
      if (call.match(text).hasMatch()) found << file.fileName() + QLatin1Char(':') + QString::number(line);
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
