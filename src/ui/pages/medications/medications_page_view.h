#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/medications/medications_page_snapshot.h"

class QPushButton;

namespace mp {

class FullWindowForm;
class LazyRows;
class Openers;

// Every medication the user keeps, one card per medicine group, and the
// newest doses taken or skipped. A page over the window (Escape or the close
// button go back); it redraws on every change of the state, so doses taken
// elsewhere show at once. Cards and the add actions open the medication editor.
// Only the cards in view exist, so a long list redraws as fast as a short one.
class MedicationsPage : public ReactiveView {
  Q_OBJECT

 public:
  static MedicationsPage* open(const ViewContext& context, Openers& openers, QWidget* over);

  const MedicationsPageSnapshot& snapshot() const { return _snapshot; }
  FullWindowForm* form() const { return _form; }

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  MedicationsPage(const ViewContext& context, Openers& openers, FullWindowForm* form);
  int windowWidth() const;
  void openEditor(const std::optional<QString>& group);
  QWidget* makeRow(int index);
  void updateRow(QWidget* row, int index);

  ViewContext _context;
  Openers& _openers;
  FullWindowForm* _form;
  MedicationsPageSnapshot _snapshot;
  bool _drawn = false;
  QPushButton* _addIcon;
  QPushButton* _addText;
  QWidget* _empty;
  LazyRows* _rows;
};

}  // namespace mp
