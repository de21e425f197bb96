#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/view_context.h"
#include "ui/widget/widget_snapshot.h"

class QWidget;

namespace mp {

class WidgetActions;

// Keeps, in the card's column of sections, the view of a section that the
// pages draw for the widget as well (projects as compact cards, the short
// shopping list) at the card's font scale; null for a section the widget
// draws itself. A section made here that builds its rows as they come near
// the viewport (GrowsNearViewport) starts with `firstRows` of them.
QWidget* keepPlacedSection(KeyedChildren& sections, const WidgetSection& section, const ViewContext& context,
                           WidgetActions* actions, double fontScale, qsizetype firstRows);

}  // namespace mp
