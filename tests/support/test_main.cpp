// Test main: an offscreen QApplication, and HOME and the XDG folders pointed
// at a fresh temporary folder so no test touches the real home. Built with
// MP_TEST_CORE_ONLY (mp_test_support_core) it starts a QCoreApplication and
// needs no interface library.
// build: on its own (an executable with a main of its own must not pull this one in with a batch)
#include "core/logging/log_categories.h"
#include "support/test_file_selection.h"

#ifdef MP_TEST_CORE_ONLY
#include <QCoreApplication>
#else
#include "ui/kit/accessible_names.h"

#include <QApplication>
#endif
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mp-test-home-XXXXXX"));
  if (!home.isValid()) return 2;
  const QByteArray root = home.path().toUtf8();
  auto sub = [&](const char* name) {
    const QByteArray p = root + "/" + name;
    QDir().mkpath(QString::fromUtf8(p));
    return p;
  };
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", sub(".config"));
  qputenv("XDG_DATA_HOME", sub(".local/share"));
  qputenv("XDG_CACHE_HOME", sub(".cache"));
  qputenv("XDG_STATE_HOME", sub(".local/state"));
  const QByteArray runtime = sub("runtime");
  QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime);
  // Real services that could change the machine with the user's privileges refuse under tests.
  qputenv("MP_UNDER_TEST", "1");
  // The real logind is never reached: a test that needs one starts dbusmock's on a bus of its own.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + runtime + "/no-system-bus");
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", "UTC");
  tzset();

  // Console lines are the messages alone, as the program prints them.
  qSetMessagePattern(QString::fromLatin1(mp::kMessagePattern));
  // The test file CTest names is ours alone: neither Qt nor GoogleTest sees it.
  const std::string testFile = mp::test::takeTestFileArgument(argc, argv);
#ifdef MP_TEST_CORE_ONLY
  QCoreApplication app(argc, argv);
#else
  QApplication app(argc, argv);
  // As the program does at start: icon-only controls are named by their tooltips.
  mp::installAccessibleNames(app);
#endif
  QCoreApplication::setOrganizationName(QStringLiteral("MirelPindle"));
  QCoreApplication::setApplicationName(QStringLiteral("Mirel Pindle"));
  testing::InitGoogleMock(&argc, argv);
  if (!testFile.empty()) {
    if (const std::string error = mp::test::selectTestsOfFile(testFile); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
