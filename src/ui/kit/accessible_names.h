#pragma once

class QApplication;

namespace mp {

// Gives every icon-only control a name for assistive technology: a button
// without text of its own, or one of the kit's own widgets, takes its
// tooltip's words as its accessible name, and follows the tooltip when it
// changes. An accessible name set by hand is left alone. Installed once for
// the application; later calls do nothing.
void installAccessibleNames(QApplication& app);

}  // namespace mp
