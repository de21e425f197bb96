#pragma once

#include <QByteArray>

namespace mp {

// Inference threads: the value of MP_TTS_THREADS when it is a whole number
// from 1 to 64, else half the processors, at least 1 and at most 8.
int ttsThreads(const QByteArray& variable, int processors);

}  // namespace mp
