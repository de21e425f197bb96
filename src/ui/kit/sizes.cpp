/*
 * Measures the whole window rather than `context` itself, which must not be null.
 */
#include "ui/kit/sizes.h"

#include <QWidget>

namespace mp {

bool Sizes::phone(const QWidget* context) { return phone(context->window()->width()); }

}  // namespace mp
