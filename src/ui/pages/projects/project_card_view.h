#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/projects/project_card_snapshot.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mp {

class ClampedText;
class ElidedLabel;
class ProjectProgressBar;
class Openers;
class Tappable;

// Completes the project with this id and offers to undo it: through `offerUndo`
// when given (the widget's undo bar), else an undo bar of `view`'s window that
// waits. The undo writes back the project as it was before (without a history
// entry), so a repeating project gets back its due time and ticked steps too.
void completeProject(const ViewContext& context, QWidget* view, const QString& projectId,
                     const OfferUndo& offerUndo = {});

// What a card does with its taps besides ticking the next step.
struct ProjectCardHooks {
  // The card itself, "Open / add steps" and "Add the steps".
  std::function<void(const QString& projectId)> open;
  // "Complete project" and "Mark project complete".
  std::function<void(const QString& projectId)> complete;
};

// One open project: rocket and title (with the "Project" menu on full cards),
// a progress bar, the steps done and the due time, and the first footer that
// applies. Holds nothing but what it shows; the state's notifications redraw it.
class ProjectCard : public QWidget {
  Q_OBJECT

 public:
  ProjectCard(const ViewContext& context, ProjectCardHooks hooks, QWidget* parent = nullptr);

  void setCard(const ProjectCardSnapshot& card);
  const ProjectCardSnapshot& card() const { return _card; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QCoro::Task<> openMenu();
  void tickNext();

  ViewContext _context;
  ProjectCardHooks _hooks;
  ProjectCardSnapshot _card;
  bool _built = false;
  QVBoxLayout* _column;
  QLabel* _rocket;
  ClampedText* _title;
  QToolButton* _menu;
  ProjectProgressBar* _bar;
  QLabel* _detail;
  QWidget* _allDone;
  QLabel* _allDoneIcon;
  QLabel* _allDoneText;
  QPushButton* _complete;
  Tappable* _next;
  QLabel* _nextIcon;
  QLabel* _nextLead;
  ClampedText* _nextText;
  QPushButton* _addSteps;
};

// How a host shows its projects: the Today page takes the defaults; the
// desktop widget has compact cards at its font scale, a few of them, a tap of
// its own and its undo bar.
struct ProjectsSectionOptions {
  // A card's tap, "Open / add steps" and "Add the steps".
  std::function<void(const QString& projectId)> open;
  // Where "Complete project" offers its undo; none: an undo bar of the window.
  OfferUndo offerUndo;
  bool compact = false;
  double fontScale = 1.0;
  // At most this many cards; 0 for all.
  int max = 0;
  // The widget's in-place editing: a card's right-click, and the editor kept
  // in `cards` in place of the card of the project being edited.
  std::function<void(const QString& projectId)> edit;
  std::function<QWidget*(KeyedChildren& cards, const ReminderPtr& project)> keepEditor;
};

// The "Projects" section: "Projects" with the number of open projects, then
// one card each; absent without an open project.
class ProjectsSection : public ReactiveView {
  Q_OBJECT

 public:
  // The Today page's: full cards, a tap opens the project in the reminder editor.
  ProjectsSection(const ViewContext& context, Openers* openers, QWidget* parent = nullptr);
  ProjectsSection(const ViewContext& context, ProjectsSectionOptions options, QWidget* parent = nullptr);
  ~ProjectsSection() override;

  const ProjectsSectionSnapshot& snapshot() const { return _snapshot; }
  // The project shown as its in-place editor (with `keepEditor`); none for all cards.
  void setEditing(const std::optional<QString>& projectId);

 signals:
  void presentChanged(bool present);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  ProjectsSectionOptions _options;
  ProjectsSectionSnapshot _snapshot;
  QWidget* _label;
  QLabel* _count;
  QWidget* _cardsBox;
  std::unique_ptr<KeyedChildren> _cards;
  std::optional<QString> _editing;
};

}  // namespace mp
