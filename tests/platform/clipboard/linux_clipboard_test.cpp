/*
 * Puts a short text on the clipboard through LinuxClipboard, waits for the answer and reads the
 * text back through Qt's own clipboard object.
 */
#include "platform/clipboard/linux_clipboard.h"
#include "support/await.h"
#include "support/qstring_printer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace mp {
namespace {

TEST(LinuxClipboard, PutsPlainTextOnTheClipboard) {
  LinuxClipboard clipboard;
  EXPECT_TRUE(test::await(clipboard.setText(QStringLiteral("482913"))));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("482913"));
}

}  // namespace
}  // namespace mp
