#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/view_context.h"
#include "ui/widget/widget_snapshot.h"

namespace mp {

class WidgetActions;

// The in-place editor standing in the place of an edited row, kept by a key
// of its own ("edit-<id>", "edit-ev-<id>", "edit-note-<id>"): a step stored,
// the minute tick or sync leave the editor, its text and its focus alone.
// Its buttons close it through the card's actions.
QWidget* keepInlineEditor(KeyedChildren& keyed, const ViewContext& ctx, WidgetActions* actions, const WidgetRow& row);

}  // namespace mp
