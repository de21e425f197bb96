#pragma once

#include "core/phone/phone_choices.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace mp {

class ElidedLabel;
class KeyedChildren;

// The apps the choices dialog lists: those seen, then those only set, in the
// order they were set.
PhoneApps phoneChoiceApps(const Settings& settings, const PhoneHub* hub);

// A drop-down of the four modes with their icons; `chosen` carries the user's
// choice (nothing chosen counts as "list").
class PhoneModePicker final : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneModePicker(const Theme& theme, QWidget* parent = nullptr);
  // Shows `mode` without emitting.
  void setMode(const QString& mode);
  QString mode() const;
  QComboBox* combo() const { return _combo; }

 signals:
  void chosen(const QString& mode);

 private:
  QComboBox* _combo;
};

// One row of the dialog: the app's name, an optional sub-line and its picker at the right.
class PhoneChoiceRow final : public QWidget {
  Q_OBJECT

 public:
  PhoneChoiceRow(const Theme& theme, const QString& pickerName, QWidget* parent = nullptr);
  void set(const QString& title, const QString& subtitle, const QString& mode);
  PhoneModePicker* picker() const { return _picker; }

 private:
  ElidedLabel* _name;
  ElidedLabel* _sub;
  PhoneModePicker* _picker;
};

// The body of "What phone notifications do": rebuilt from the settings and
// the hub at every change, its rows and pickers kept by key so an open picker
// and the scroll survive.
class PhoneChoicesBody final : public ReactiveView {
  Q_OBJECT

 public:
  PhoneChoicesBody(const ViewContext& ctx, QWidget* parent = nullptr);
  ~PhoneChoicesBody() override;

 protected:
  void refresh() override;

 private:
  QWidget* makeRow(const QString& key);

  ViewContext _ctx;
  PhoneModePicker* _default;
  QLabel* _hint;
  QVBoxLayout* _rowsLayout;
  std::unique_ptr<KeyedChildren> _rows;
};

QCoro::Task<> showPhoneChoicesDialog(ViewContext ctx, QWidget* parent);

}  // namespace mp
