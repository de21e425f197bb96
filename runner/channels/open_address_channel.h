#pragma once

#include "runner/channel.h"

#include <QUrl>

#include <functional>

namespace mp::runner {

// Whether an address may go to the desktop: http or https with a host, or mailto.
bool isAllowedAddress(const QUrl& url);

// "open" {url}: hands an allowed address to the desktop's default handler.
class OpenAddressChannel final : public Channel {
 public:
  using Opener = std::function<bool(const QUrl&)>;
  // `opener` defaults to QDesktopServices::openUrl.
  explicit OpenAddressChannel(Opener opener = {});
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;

 private:
  Opener _opener;
};

}  // namespace mp::runner
