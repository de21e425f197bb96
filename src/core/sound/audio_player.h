#pragma once

#include "core/ports/audio_playback.h"

namespace mp {

// The playback service a sound engine made without one plays through; a silent
// one until start-up installs the real one.
AudioPlayback& installedAudioPlayback();
// Installs `playback` (not owned) and returns the previous one; nullptr restores the silent one.
AudioPlayback* installAudioPlayback(AudioPlayback* playback);

}  // namespace mp
