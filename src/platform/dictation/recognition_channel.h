#pragma once

#include "core/async/completion.h"
#include "core/ports/recogniser.h"

#include <QVariant>
#include <QVariantList>

namespace mp {

// Serves the runner's speech-recognition channel from a recogniser: the calls
// go to it, and its reports, which come unasked, wait in order for "next".
class RecognitionChannel {
 public:
  // `recogniser` outlives this.
  explicit RecognitionChannel(Recogniser& recogniser) : _recogniser(recogniser) {}

  // One call of the channel; fails with ChannelError.
  QCoro::Task<QVariant> invoke(QString method, QVariant args);

 private:
  void queue(QVariantMap report);

  Recogniser& _recogniser;
  QVariantList _reports;
  Completion _arrived;
};

}  // namespace mp
