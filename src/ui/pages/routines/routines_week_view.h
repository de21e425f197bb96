#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/routines/routines_week_snapshot.h"

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace mp {

class FullWindowForm;
class Openers;

// "Your routines": the next seven days, each with the routines that fall on
// it or "Rest day". A page over the window (Escape or the close button go
// back); it redraws on every change of the state, so routines added, edited
// or finished elsewhere show at once. A card opens the reminder editor; "Add
// a routine" opens the templates sheet.
class RoutinesWeekPage : public ReactiveView {
  Q_OBJECT

 public:
  static RoutinesWeekPage* open(const ViewContext& context, Openers& openers, QWidget* over);

  const RoutinesWeekSnapshot& snapshot() const { return _snapshot; }
  FullWindowForm* form() const { return _form; }

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  RoutinesWeekPage(const ViewContext& context, Openers& openers, FullWindowForm* form);
  int windowWidth() const;
  void addRoutine();
  void openRoutine(const QString& id);

  ViewContext _context;
  Openers& _openers;
  FullWindowForm* _form;
  RoutinesWeekSnapshot _snapshot;
  bool _drawn = false;
  QPushButton* _addIcon;
  QPushButton* _addText;
  QWidget* _empty;
  QWidget* _list;
  std::unique_ptr<KeyedChildren> _days;
};

}  // namespace mp
