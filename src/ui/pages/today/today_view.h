#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/today/today_snapshot.h"

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace mp {

class QuickAddBar;
class TodayDayCard;
class TodayHeader;
class TodaySectionView;

// The Today section: how the day stands (greeting, date, read-out controls,
// the day card, three shortcuts, the quick-add bar) over the day's sections
// in one column, or in two from 1000 pixels on. Every change of the state and
// the minute tick refresh it in place: sections and rows are kept by key, so
// the text being typed, the focus, the "Next 7 days" tile and the scroll
// position survive; long lists build their rows as they near the viewport.
class TodayPage final : public ReactiveView {
  Q_OBJECT

 public:
  explicit TodayPage(PageContext context, QWidget* parent = nullptr);

  const TodaySnapshot& snapshot() const { return _snapshot; }
  // The view of a section by key ("overdue", "today", "nextDays" …), or null.
  TodaySectionView* sectionView(const QString& key) const;
  QScrollArea* scroll() const { return _scroll; }
  QuickAddBar* quickAdd() const { return _quickAdd; }
  TodayHeader* header() const { return _header; }
  TodayDayCard* dayCard() const { return _dayCard; }
  // Under 600 pixels; from 1000 on; the day card in one row from 760 on.
  bool compact() const { return _compact; }
  bool twoColumns() const { return _wide; }

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr qsizetype kRowStep = 24;
  static constexpr int kBuildAhead = 400;

  void applyWidth();
  void applyChips();
  void applySections();
  // Puts a section another part of the program draws into its kept place.
  void placeSection(TodaySectionView* view);
  // Builds more rows of the first section whose unbuilt rows lie within reach of the viewport.
  void buildNearViewport();
  void openReminder(const QString& id);
  void openEvent(const QString& id);

  PageContext _context;
  TodaySnapshot _snapshot;
  QScrollArea* _scroll;
  QHBoxLayout* _centre;
  QWidget* _body;
  QVBoxLayout* _bodyLayout;
  TodayHeader* _header;
  TodayDayCard* _dayCard;
  QWidget* _chips = nullptr;
  QString _chipsSignature;
  QuickAddBar* _quickAdd;
  QBoxLayout* _columns;
  QWidget* _main;
  QWidget* _side;
  KeyedChildren _mainSections;
  KeyedChildren _sideSections;
  bool _compact = false;
  bool _wide = false;
  bool _widthApplied = false;
  bool _measuring = false;
};

}  // namespace mp
