#pragma once

#include "ui/voice_controls/mode_row.h"

class QLabel;
class QPushButton;

namespace mp {

// "Alerts on this computer": how alerts behave here, and the quiet time.
class AlertsHereRow : public ModeRow {
  Q_OBJECT

 public:
  AlertsHereRow(const ViewContext& context, QWidget* parent = nullptr);

 protected:
  void refresh() override;
  void choose(const QString& value) override;

 private:
  QWidget* _quietLine;  // moon, "Quiet until …", "End now"
  QLabel* _quietText;
  QWidget* _quietButtons;  // "Quiet for 1 hour", "Quiet until 7 AM"
};

}  // namespace mp
