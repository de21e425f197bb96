#include "runner/channels/open_address_channel.h"

#include "core/channels/channel_registry.h"
#include "core/net/loopback_host.h"

#include <QDesktopServices>

namespace mp::runner {

bool isAllowedAddress(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // A web link in a note or mail opens like any other; every other scheme
  // (file, javascript, custom handlers) is refused.
  if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) return !url.host().isEmpty();
  if (scheme == QLatin1String("mailto")) return true;
  return false;
}

OpenAddressChannel::OpenAddressChannel(Opener opener)
    : _opener(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

QCoro::Task<QVariant> OpenAddressChannel::invoke(QString method, QVariant args) {
  if (method != QLatin1String("open")) throw ChannelError(QStringLiteral("unknown method ") + method);
  const QUrl url(args.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
  if (!isAllowedAddress(url)) throw ChannelError(QStringLiteral("address not allowed"));
  co_return _opener(url);
}

}  // namespace mp::runner
