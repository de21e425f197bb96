#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/view_context.h"

class QLabel;
class QVBoxLayout;

namespace mp {

// A heading, one explanatory line and a segmented choice, redrawn from the
// state; narrower than kNarrowRow it asks for its short form.
class ModeRow : public ReactiveView {
  Q_OBJECT

 public:
  ModeRow(const ViewContext& context, QWidget* parent = nullptr);
  bool narrow() const;

 protected:
  void showRow(const QString& heading, const QString& line, const QList<Segment>& segments);
  void resizeEvent(QResizeEvent* event) override;
  virtual void choose(const QString& value) = 0;

  ViewContext _context;
  QVBoxLayout* _column;
  SegmentedChoice* _choice;

 private:
  QLabel* _heading;
  QLabel* _line;
  bool _shownNarrow = false;
};

}  // namespace mp
