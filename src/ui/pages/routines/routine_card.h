#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/tappable.h"
#include "ui/kit/view_context.h"
#include "ui/pages/routines/routine_card_snapshot.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mp {

class ElidedLabel;

// What a routine card's host does with it.
struct RoutineCardHooks {
  // A tap on the card outside its rows and buttons (the reminder editor, or
  // the widget's request to open it in the main window).
  std::function<void(const QString& id)> onTap;
  // The desktop widget's undo bar; without it undo is offered in a snack bar.
  OfferUndo offerUndo;
};

// The thin bar of done steps, in the routine's colour over a muted track.
class RoutineProgress : public QWidget {
 public:
  explicit RoutineProgress(QWidget* parent = nullptr);
  void setProgress(double share, Argb color, Argb track);
  QSize sizeHint() const override { return {40, 4}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double _share = 0;
  Argb _color = 0;
  Argb _track = 0;
};

// One routine: a header with its time, the progress bar, its steps (tap to
// tick) and "Skip" and "Done". It keeps nothing but what it shows: each
// action finds the routine by id when it runs, so a card shown a moment too
// long acts on the routine as it is.
class RoutineCard : public Tappable {
  Q_OBJECT

 public:
  RoutineCard(const ViewContext& ctx, RoutineCardHooks hooks, QWidget* parent = nullptr);
  ~RoutineCard() override;

  void setCard(const RoutineCardSnapshot& card);
  const RoutineCardSnapshot& card() const { return _card; }

 private:
  void applyLook(const RoutineCardSnapshot& s);
  void tick(const QString& stepId);
  void act(bool skip);

  ViewContext _ctx;
  RoutineCardHooks _hooks;
  RoutineCardSnapshot _card;
  bool _built = false;
  QLabel* _icon;
  ElidedLabel* _title;
  ElidedLabel* _when;
  RoutineProgress* _progress;
  QWidget* _stepsBox;
  std::unique_ptr<KeyedChildren> _steps;
  ElidedLabel* _more;
  ElidedLabel* _count;
  QPushButton* _skip;
  QPushButton* _done;
};

}  // namespace mp
