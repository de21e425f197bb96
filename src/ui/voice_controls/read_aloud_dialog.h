#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace mp {

class SwitchTile;

// The body of "What's read aloud": the voice choice here, the six shared
// read-out switches, the phone apps button, the word limits and the note.
class ReadAloudBody : public ReactiveView {
  Q_OBJECT

 public:
  ReadAloudBody(const ViewContext& context, QWidget* parent = nullptr);
  QPushButton* turnAllOff() const { return _turnAllOff; }

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  QList<SwitchTile*> _switches;
  QPushButton* _phoneApps;
  QPushButton* _turnAllOff;
};

// The dialog around the body, 440 wide, with "Turn all off" and "Done".
QDialog* makeReadAloudDialog(const ViewContext& context, QWidget* parent);
// Opens it through the presenter; completes when it is closed.
QCoro::Task<> showReadAloudDialog(ViewContext context, QWidget* parent);

}  // namespace mp
