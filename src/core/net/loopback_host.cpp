/*
 * Tells whether a URL's host is this computer, by name or literal address, without a name lookup.
 */
#include "core/net/loopback_host.h"

#include <QHostAddress>

namespace mp {

bool isLoopbackHost(const QUrl& url) {
  const QString host = url.host();
  if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace mp
