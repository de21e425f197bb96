#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace mp {

// The companion Android app's download page: the built-in account server's
// host over HTTPS, path "/download/android". Never the user's `syncServer`.
QString phoneAppDownloadAddress();

// A QR code of `text` as UTF-8 bytes in byte mode, error correction L, the
// smallest version that holds it: one pixel per module, black on white, no
// quiet zone. `version` receives the symbol version. A null image when it
// cannot be encoded.
QImage qrCodeImage(const QString& text, int* version = nullptr);

// The download address's QR code, made once and kept.
const QImage& phoneAppQrCode();

}  // namespace mp
