#pragma once

#include "core/settings/settings.h"

#include <QCoroTask>

#include <functional>

namespace mp {

class FullScreenTest;

// Whether a batched read-out may be spoken now.
using ReadOutGate = std::function<QCoro::Task<bool>()>;

// No in quiet hours, nor while a full-screen game is in front when the
// settings skip read-outs in games; a failing test counts as no game.
QCoro::Task<bool> readOutAllowed(Settings settings, FullScreenTest* fullScreen);

}  // namespace mp
