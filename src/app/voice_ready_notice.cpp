/*
 * Follows the offline voice's status and raises one notice per download or unpacking that ends in
 * ready.
 */
#include "app/voice_ready_notice.h"

#include "core/state/app_state.h"

namespace mp {

void VoiceReadyNotice::onStatus(LocalVoiceStatus status) {
  if (status == LocalVoiceStatus::downloading || status == LocalVoiceStatus::unpacking) _busy = true;
  if (!_busy || status != LocalVoiceStatus::ready) return;
  // Cleared before the notice, so downloading, ready, ready announces once; a new download arms it
  // again.
  _busy = false;
  QString name = _voiceName ? _voiceName() : QString();
  if (name.isEmpty()) name = QStringLiteral("a natural voice");
  _state.fireInfo(QStringLiteral("voice-ready"), QStringLiteral("Natural voices are ready"),
                  QStringLiteral("Read-outs now use ") + name +
                      QStringLiteral(". Pick from 11 voices in Settings → Narration."));
}

}  // namespace mp
