/*
 * Words a download failure for the user: connection trouble, recognised by the HttpError's kind,
 * becomes advice, and any other exception keeps its own text.
 */
#include "core/voice/pack_download.h"

#include "core/net/http_error.h"

namespace mp {

QString plainDownloadError(const std::exception& failure) {
  if (const auto* http = dynamic_cast<const HttpError*>(&failure)) {
    using K = HttpError::Kind;
    if (http->kind() == K::network || http->kind() == K::timedOut || http->kind() == K::stalled)
      return QStringLiteral("Couldn't reach the download. Check the internet connection and try again.");
  }
  return QString::fromUtf8(failure.what());
}

}  // namespace mp
