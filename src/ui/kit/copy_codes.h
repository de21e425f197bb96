#pragma once

#include "core/time/scheduler.h"
#include "ui/theme/theme.h"

#include <QPushButton>
#include <QWidget>

namespace mp {

class Clipboard;

// One code's button: "Copy 123456"; after a press "Copied 123456" in green
// for 3 seconds from the last press. Key "copyCode-" + the code.
class CopyButton : public QPushButton {
  Q_OBJECT

 public:
  CopyButton(const Theme& theme, Clipboard* clipboard, const QString& code, bool large, bool compact,
             QWidget* parent = nullptr);

  bool copied() const { return _copied; }
  QString code() const { return _code; }
  // Copies the code and starts the copied period; a failing clipboard changes nothing.
  void copy();

 private:
  void setCopied(bool copied);

  const Theme& _theme;
  Clipboard* _clipboard;
  QString _code;
  bool _large;
  bool _compact;
  bool _copied = false;
  Timer _timer;
};

// One copy button per one-time code in a text, wrapping; nothing (no size) when there is none.
class CopyCodes : public QWidget {
  Q_OBJECT

 public:
  CopyCodes(const Theme& theme, Clipboard* clipboard, bool large = false, bool compact = false,
            QWidget* parent = nullptr);

  // Follows the codes of the new text, keeping the buttons of codes still there.
  void setText(const QString& text);
  QStringList codes() const { return _codes; }

 private:
  const Theme& _theme;
  Clipboard* _clipboard;
  bool _large;
  bool _compact;
  QStringList _codes;
};

}  // namespace mp
