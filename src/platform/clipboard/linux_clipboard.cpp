/*
 * Puts text on the clipboard and reports whether it got there, answering false when the process
 * has no GUI application to offer one.
 */
#include "platform/clipboard/linux_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mp {

QCoro::Task<bool> LinuxClipboard::setText(QString text) {
  QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::clipboard()
                              : nullptr;
  if (!clipboard) co_return false;
  clipboard->setText(text, QClipboard::Clipboard);
  // Reading the text back is what detects a write that did not take effect.
  co_return clipboard->text(QClipboard::Clipboard) == text;
}

}  // namespace mp
