#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;

namespace mp {

// The content of "Pair your phone": the code to type on the phone, the
// receiver's state and this computer's address, then the phone that paired.
// Rebuilt whenever the receiver notifies, and once more when the code's time
// runs out.
class PhonePairBody final : public ReactiveView {
  Q_OBJECT

 public:
  PhonePairBody(const ViewContext& context, QStringList addresses, QDialog* dialog);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  QStringList _addresses;
  QLabel* _title;
  QWidget* _before;
  QLabel* _code;
  QLabel* _receiver;
  QLabel* _address;
  QLabel* _expired;
  QWidget* _after;
  QLabel* _pairedLine;
  QPushButton* _newCode;
  QPushButton* _close;
  Timer _expiry;
};

// Opens a new pairing code, shows the dialog until the user closes it, then
// closes the code however the dialog ended. Needs the receiver
// (`ViewServices::phoneLan`); without one it does nothing.
QCoro::Task<> showPhonePairDialog(ViewContext context, QWidget* parent, QStringList addresses);

}  // namespace mp
