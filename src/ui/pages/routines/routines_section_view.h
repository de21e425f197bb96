#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/routines/routine_card_snapshot.h"

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace mp {

// What the section's host does with its taps.
struct RoutinesSectionHooks {
  // "Your week": the routines week page.
  std::function<void()> openWeek;
  // A card: the reminder editor for the routine.
  std::function<void(const QString& id)> openRoutine;
};

// The Today page's "Routines" section: a label with "Your week" and one full
// card per routine due today, or "All done for today.". Shows nothing while
// the user has no routine. Redraws on every change of the state and every
// minute, keeping its cards by routine id.
class RoutinesSection : public ReactiveView {
  Q_OBJECT

 public:
  RoutinesSection(const ViewContext& context, RoutinesSectionHooks hooks, QWidget* parent = nullptr);
  ~RoutinesSection() override;

  const RoutinesSectionSnapshot& snapshot() const { return _snapshot; }

 signals:
  // The section came or went (the first routine was added or the last one removed).
  void presentChanged(bool present);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  RoutinesSectionHooks _hooks;
  RoutinesSectionSnapshot _snapshot;
  QWidget* _label;
  QLabel* _allDone;
  QWidget* _box;
  std::unique_ptr<KeyedChildren> _cards;
};

}  // namespace mp
