#pragma once

#include <QtGlobal>

namespace mp {

// A view whose long list builds its rows as they come near the viewport of the
// page that scrolls it: the page asks where the unbuilt rows begin and raises
// the budget of rows to build as the user scrolls towards them.
class GrowsNearViewport {
 public:
  virtual ~GrowsNearViewport() = default;
  // From now on at most `rows` rows are built until the budget is raised;
  // until this is called every row is.
  virtual void setRowBudget(qsizetype rows) = 0;
  // Builds this many more rows when some wait.
  virtual void raiseBudget(qsizetype more) = 0;
  // How many rows are built now.
  virtual qsizetype built() const = 0;
  // The top of the rows not built yet, in the view's own coordinates; negative when all are built.
  virtual int pendingTop() const = 0;
};

}  // namespace mp
