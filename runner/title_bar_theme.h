#pragma once

class QWidget;

namespace mp::runner {

// Asks the window manager for a dark or the default title bar on `window`
// (X11: the _GTK_THEME_VARIANT hint). A hint only: elsewhere nothing happens,
// and a refused request prints one line to stderr once per process.
void applyTitleBarTheme(QWidget& window, bool dark);

}  // namespace mp::runner
