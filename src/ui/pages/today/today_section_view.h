#pragma once

#include "ui/kit/grows_near_viewport.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/view_context.h"
#include "ui/pages/today/today_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace mp {

// What the rows of the Today page ask of the page around them.
struct TodayActions {
  std::function<void(const QString& reminderId)> openReminder;
  std::function<void(const QString& eventId)> openEvent;
  std::function<void(const QString& noteId)> openNote;
  std::function<void()> allNotes;
};

// One section of the Today page: its label and a card with its rows kept by
// key, so a refresh leaves their widgets (and what is typed or open in them)
// in place. A long list builds only the rows it is allowed; the others wait
// under a blank as tall as they would be. "Next 7 days" folds open and shut
// from its title. A place kept for another section shows nothing.
class TodaySectionView final : public QWidget {
  Q_OBJECT

 public:
  TodaySectionView(const ViewContext& ctx, TodayActions actions, QWidget* parent = nullptr);

  void setSection(const TodaySection& section);
  const TodaySection& section() const { return _section; }
  // Builds this many more rows when some wait.
  void raiseBudget(qsizetype more);
  qsizetype built() const { return _built; }
  // The top of the rows not built yet, in this view's coordinates; negative when all are built.
  int pendingTop() const;
  // The row widget of a key, or null.
  QWidget* row(const QString& key) const;
  // The "Next 7 days" tile is open.
  bool open() const { return _open; }
  void setOpen(bool open);
  // Puts the section another part of the program draws into this place (once).
  void place(QWidget* drawn);
  bool placed() const { return _placed; }

  static constexpr qsizetype kFirstRows = 24;

 private:
  void applyLabel();
  void applyRows();
  QWidget* keepRow(const TodayRow& row);

  ViewContext _ctx;
  TodayActions _actions;
  TodaySection _section;
  qsizetype _budget = kFirstRows;
  qsizetype _built = 0;
  bool _open = true;
  bool _styled = false;
  QVBoxLayout* _column;
  QPointer<QWidget> _label;
  bool _placed = false;
  std::size_t _labelSignature = 0;
  QToolButton* _fold = nullptr;
  QFrame* _card;
  QVBoxLayout* _rows;
  KeyedChildren _keyed;
  QWidget* _pending;
  QWidget* _hint = nullptr;
  // The placed section, when its long list grows near the viewport too.
  QPointer<QWidget> _drawn;
  GrowsNearViewport* _grows = nullptr;
};

}  // namespace mp
