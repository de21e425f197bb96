#pragma once

#include <QString>
#include <QUrl>

namespace mp {

// `text` percent-encoded as one segment of a URL path: "/", "?", "#" and ".."
// in it cannot change the address it goes into.
inline QString pathSegment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace mp
