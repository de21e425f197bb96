#pragma once

#include "core/ports/recogniser.h"

namespace mp {

class ChannelRegistry;

// The speech recogniser as the runner's speech-recognition channel offers it:
// calls go over the channel, and one loop asks "next" for the reports and hands
// them to the handlers of the current listen request.
class ChannelRecogniser final : public Recogniser {
 public:
  // `channels` outlives this.
  explicit ChannelRecogniser(ChannelRegistry& channels) : _channels(channels) {}

  QCoro::Task<bool> initialise(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) override;
  QCoro::Task<> stop() override;
  QCoro::Task<QList<RecognitionLocale>> locales() override;

 private:
  QCoro::Task<QVariant> call(QString method, QVariant args = {});
  QCoro::Task<> pump();
  void deliver(const QVariantMap& report);

  ChannelRegistry& _channels;
  ErrorHandler _onError;
  StatusHandler _onStatus;
  ResultHandler _onResult;
  LevelHandler _onLevel;
  bool _pumping = false;
};

}  // namespace mp
