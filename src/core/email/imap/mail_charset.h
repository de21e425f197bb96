#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mp {

// Mail bytes in `charset` as text. Without a charset, valid UTF-8 is read as
// UTF-8 and other bytes as the usual 8-bit mail charsets; an unknown charset,
// or bytes it cannot read, the same way.
QString textFromCharset(QByteArrayView bytes, QByteArrayView charset);

}  // namespace mp
