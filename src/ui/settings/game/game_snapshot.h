#pragma once

#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Settings;

// The game section's values as its controls show them.
struct GameSnapshot {
  bool detect = false;
  QList<Segment> sound;  // "Mute", "Soft chime", "Normal"
  std::optional<QString> displayId;
  bool allowTakeover = false;
};
GameSnapshot gameSnapshot(const Settings& settings);

}  // namespace mp
