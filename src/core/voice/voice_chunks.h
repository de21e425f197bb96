#pragma once

#include <QList>
#include <QString>

namespace mp {

// One piece of a text that a synthesising voice speaks in one request.
struct VoiceChunk {
  QString text;
  bool pauseAfter = false;  // a read-out separator followed it

  bool operator==(const VoiceChunk&) const = default;
};

// Splits at read-out separators, then fills chunks of at most `max`
// characters sentence by sentence; a longer sentence stays whole.
QList<VoiceChunk> voiceChunks(const QString& text, int max);

}  // namespace mp
