#pragma once

#include "core/records/reminder_list.h"
#include "ui/theme/theme.h"

#include <memory>

class QDialog;
class QWidget;

namespace mp {

// What the list editor holds while it is open; outlives the dialog.
struct ListEditorDraft {
  QString name;
  Argb color = 0;
};

// The list editor's answers beside Rejected (Cancel and every other way out).
enum ListEditorAnswer { kListSave = 10, kListDelete };

// "New list" or "Edit list": the name field (focused), the eight colour
// swatches (the current one ticked), and "Delete" (an existing list but
// "inbox"), "Cancel" and "Save". The dialog writes into `draft` as the user types.
QDialog* makeListEditor(const Theme& theme, const ReminderList* list, std::shared_ptr<ListEditorDraft> draft,
                        QWidget* parent);

}  // namespace mp
