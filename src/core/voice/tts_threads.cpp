#include "core/voice/tts_threads.h"

#include <algorithm>

namespace mp {

int ttsThreads(const QByteArray& variable, int processors) {
  bool ok = false;
  const int asked = variable.trimmed().toInt(&ok);
  // Zero, negative or absurd counts would reach the engine as they are.
  if (ok && asked >= 1 && asked <= 64) return asked;
  return std::clamp(processors / 2, 1, 8);
}

}  // namespace mp
