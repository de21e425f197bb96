/*
 * Connects the shared mode row to the voiceHere setting: refresh() shows a snapshot built for the
 * row's current width, and choose() parses a segment's text back into a VoiceHere value and
 * applies it.
 */
#include "ui/voice_controls/voice_here_row.h"

#include "core/state/app_state.h"
#include "core/voice/quiet_time.h"
#include "ui/voice_controls/voice_controls_snapshot.h"

namespace mp {

VoiceHereRow::VoiceHereRow(const ViewContext& context, QWidget* parent) : ModeRow(context, parent) {
  setObjectName(QStringLiteral("voiceHere"));
}

void VoiceHereRow::refresh() {
  const VoiceHereSnapshot v = voiceHereSnapshot(_context.state->settings(), narrow());
  showRow(v.heading, v.line, v.segments);
}

// Text that names no VoiceHere value is ignored.
void VoiceHereRow::choose(const QString& value) {
  if (const auto mode = settingFromText<VoiceHere>(value))
    chooseVoiceHere(*_context.state, *_context.services.voice, *mode);
}

}  // namespace mp
