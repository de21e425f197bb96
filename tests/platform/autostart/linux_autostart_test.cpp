#include "platform/autostart/linux_autostart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <glib.h>

using namespace mp;

namespace {

// The command a desktop session runs for the entry, read the way GLib reads it:
// the key's string value, then split as a shell would.
QStringList commandOf(const QString& entryPath) {
  GKeyFile* file = g_key_file_new();
  QStringList args;
  if (g_key_file_load_from_file(file, QFile::encodeName(entryPath).constData(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gint argc = 0;
    gchar** argv = nullptr;
    // Field codes are written doubled ("%%"); GLib turns them back while expanding.
    QString text = QString::fromUtf8(exec).replace("%%", "%");
    if (exec && g_shell_parse_argv(text.toUtf8().constData(), &argc, &argv, nullptr)) {
      for (int i = 0; i < argc; ++i) args.append(QString::fromUtf8(argv[i]));
      g_strfreev(argv);
    }
    g_free(exec);
  }
  g_key_file_free(file);
  return args;
}

TEST(LinuxAutostart, TheEntryStartsExactlyThisProgram) {
  QTemporaryDir config;
  const QString awkward[] = {"/opt/Mirel Pindle/MirelPindle", "/home/a$HOME/x`id`/\"q\"/b\\c/100%/MirelPindle"};
  for (const QString& program : awkward) {
    LinuxAutostart autostart(config.path(), program);
    autostart.apply(true);
    ASSERT_TRUE(QFile::exists(autostart.entryPath()));
    EXPECT_EQ(commandOf(autostart.entryPath()), QStringList({program, "--autostart"})) << program.toStdString();
  }
}

TEST(LinuxAutostart, TurningItOffRemovesTheEntryAndIsSilentWhenNoneIsThere) {
  QTemporaryDir config;
  LinuxAutostart autostart(config.path(), "/usr/bin/MirelPindle");
  autostart.apply(true);
  EXPECT_TRUE(QFile::exists(config.path() + "/autostart/mirel-pindle.desktop"));
  autostart.apply(false);
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
  testing::internal::CaptureStderr();
  autostart.apply(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LinuxAutostart, AFailureIsOneLine) {
  QTemporaryDir config;
  QFile blocker(config.path() + "/autostart");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder must go
  blocker.close();
  testing::internal::CaptureStderr();
  LinuxAutostart(config.path(), "/usr/bin/MirelPindle").apply(true);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("launch at startup failed: ", 0), 0u);
}

}  // namespace
