#pragma once

namespace mp {

// Where the updater stands, in this order.
enum class UpdateStage {
  idle,         // nothing checked yet
  checking,
  upToDate,
  available,    // a newer release is known
  downloading,
  ready,        // downloaded and verified
  installing,
  failed,
};

}  // namespace mp
