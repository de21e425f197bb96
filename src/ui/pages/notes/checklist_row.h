#pragma once

#include "core/records/checklist_item.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace mp {

// One line of the note editor's checklist: a check box, the item's text on
// one line (struck through while done) and a remove button. Kept by the
// item's id, so the text being typed, its cursor and focus stay with their item.
class ChecklistRow : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const QString& id, bool done)> tick;
    std::function<void(const QString& id, const QString& text)> edit;
    // Enter: a new item after this one.
    std::function<void(const QString& id)> enter;
    std::function<void(const QString& id)> remove;
  };

  ChecklistRow(const Theme& theme, const ChecklistItem& item, Actions actions, QWidget* parent = nullptr);

  // The item as it is now; text and box change only where they differ.
  void setItem(const ChecklistItem& item);
  QLineEdit* field() const { return _text; }
  QCheckBox* box() const { return _done; }

 private:
  QString _id;
  QCheckBox* _done;
  QLineEdit* _text;
  QToolButton* _remove;
};

}  // namespace mp
