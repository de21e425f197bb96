#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

class QComboBox;
class QLabel;

namespace mp {

// The word limit of one kind of read-out ("phone", "email", "alert", other):
// a label and a drop-down of the offered limits.
class ReadWordsRowView : public ReactiveView {
  Q_OBJECT

 public:
  ReadWordsRowView(const ViewContext& context, QString which, QWidget* parent = nullptr);
  QComboBox* box() const { return _box; }

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  QString _which;
  QLabel* _label;
  QLabel* _sublabel;
  QComboBox* _box;
};

}  // namespace mp
