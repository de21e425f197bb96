#pragma once

#include "ui/kit/view_context.h"

#include <QString>

#include <functional>

namespace mp {

class Openers;

// What the main window hands each of its section pages: the view context
// (state, presenter, theme, services), the editors and dialogs it opens, and
// the two ways a page moves the window. Pages never build services.
struct PageContext {
  ViewContext view;
  Openers* openers = nullptr;
  // Shows another place of the main window, in the form of its requests:
  // "shopping", "note:<id>", "settings:ai", "reminder:<id>" …
  std::function<void(const QString& request)> go;
  // Switches to the assistant page and has it send `prompt`.
  std::function<void(const QString& prompt)> ask;
};

}  // namespace mp
