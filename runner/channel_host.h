#pragma once

#include "core/channels/channel_registry.h"
#include "runner/channel.h"

#include <memory>
#include <utility>
#include <vector>

namespace mp::runner {

// The registry the runner hands to the application: channels by name, in
// the order they were added.
class ChannelHost final : public ChannelRegistry {
 public:
  void add(QString name, std::unique_ptr<Channel> channel);

  QStringList names() const override;
  QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args) override;
  bool serve(QString channel, Handler handler) override;

 private:
  std::vector<std::pair<QString, std::unique_ptr<Channel>>> _channels;
  std::vector<std::pair<QString, Handler>> _served;
};

// Adds the four desktop channels in their fixed order: audio playback, local
// time-zone name, speech recognition, open an address.
void registerDesktopChannels(ChannelHost& host);

}  // namespace mp::runner
