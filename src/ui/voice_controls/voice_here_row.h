#pragma once

#include "ui/voice_controls/mode_row.h"

namespace mp {

// "Voice on this computer": everything, only when asked, or off.
class VoiceHereRow : public ModeRow {
  Q_OBJECT

 public:
  VoiceHereRow(const ViewContext& context, QWidget* parent = nullptr);

 protected:
  void refresh() override;
  void choose(const QString& value) override;
};

}  // namespace mp
