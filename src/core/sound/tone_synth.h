#pragma once

#include <QString>

#include <vector>

namespace mp {

constexpr int kToneSampleRate = 22050;
// The tail faded to silence so a looped or cut tone does not click.
constexpr int kToneFadeSamples = 80;

// The samples of a built-in tone at kToneSampleRate, nominally within −1…1,
// with the fade-out applied. Any id that is not a built-in tone renders as
// one second of silence.
std::vector<double> renderTone(const QString& id);

}  // namespace mp
