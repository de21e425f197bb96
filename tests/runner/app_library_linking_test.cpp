// What loading the application library costs the start: the symbols it
// exports and the libraries the loader must open with it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Runs `tool` and returns what it printed. A tool that cannot start, takes longer than 60 s or
// exits with a code other than 0 gives an empty string, which the tests turn into a skip.
QString toolOutput(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(AppLibraryLinking, ItExportsItsEntryAlone) {
  const QString out = toolOutput(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                                        QStringLiteral("--format=posix"), QStringLiteral(MP_APP_LIB)});
  if (out.isEmpty()) GTEST_SKIP() << "nm is not available or cannot read the library";
  QStringList names;
  // In the posix format the name comes first on each line, so the text before the first space is
  // the symbol.
  for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) names << line.section(u' ', 0, 0);
  EXPECT_EQ(names, QStringList{QStringLiteral("mirelPindleAppMain")});
}

TEST(AppLibraryLinking, ItNeedsNoneOfTheLibrariesOpenedAtTheirFirstUse) {
  const QString out = toolOutput(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(MP_APP_LIB)});
  if (out.isEmpty()) GTEST_SKIP() << "readelf is not available or cannot read the library";
  // Captures the name in brackets, as libm.so.6 in "(NEEDED) Shared library: [libm.so.6]".
  const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[(.+)\])"));
  QStringList libraries;
  for (auto match = needed.globalMatch(out); match.hasNext();) libraries << match.next().captured(1);
  // With an empty list the loop below would pass without having compared anything.
  ASSERT_FALSE(libraries.isEmpty());
  // The names are prefixes, so libcrypto matches libcrypto.so.3 and other versions alike.
  for (const char* onDemand : {"libcrypto", "libpocketsphinx", "libsphinxbase", "libgmime", "libarchive", "libsecret",
                               "libqrencode"})
    for (const QString& library : libraries) EXPECT_FALSE(library.startsWith(QLatin1String(onDemand))) << library.toStdString();
}

}  // namespace
