#pragma once

#include "ui/settings/email/email_settings_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace mp {

class ElidedLabel;
class ToggleSwitch;

// One mail account in the settings: a mail icon, the address, its last check
// or (in red) its last error, a switch for whether it is checked and a remove
// button. The texts come from the server's side too and are shown as plain text.
class EmailAccountRow : public QWidget {
  Q_OBJECT

 public:
  EmailAccountRow(const Theme& theme, std::function<void(bool on)> onSwitch, std::function<void()> onRemove,
                  QWidget* parent = nullptr);

  void setLine(const EmailAccountLine& line);
  ElidedLabel* address() const { return _address; }
  QLabel* subtitle() const { return _subtitle; }
  ToggleSwitch* toggle() const { return _switch; }
  QToolButton* remove() const { return _remove; }

 private:
  const Theme& _theme;
  ElidedLabel* _address;
  QLabel* _subtitle;
  ToggleSwitch* _switch;
  QToolButton* _remove;
  std::optional<bool> _failing;
};

}  // namespace mp
