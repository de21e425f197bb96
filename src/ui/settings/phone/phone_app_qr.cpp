/*
 * Makes the QR code that leads a phone to the app's download page. phoneAppQrCode joins the other
 * two functions: the address is built from the account server's host, then encoded by libqrencode,
 * which is loaded on demand; if it cannot be loaded the image is null.
 */
#include "ui/settings/phone/phone_app_qr.h"

#include "core/libraries/on_demand_library.h"
#include "core/sync/account_server_address.h"

#include <QUrl>

#include <qrencode.h>

#include <memory>

namespace mp {

namespace {

// The QR encoder, opened when a code is first drawn: only the phone settings draw one.
struct QrEncode {
  OnDemandLibrary library{QStringLiteral("libqrencode.so.4")};
  MP_LIBRARY_FUNCTION(library, QRcode_encodeData);
  MP_LIBRARY_FUNCTION(library, QRcode_free);
};

}  // namespace

QString phoneAppDownloadAddress() {
  // host() drops the scheme, port and path of the server address, so the link is plain HTTPS on
  // the default port.
  return QStringLiteral("https://") + QUrl(builtInAccountServer()).host() + QStringLiteral("/download/android");
}

QImage qrCodeImage(const QString& text, int* version) {
  const QrEncode* qr = onDemandFunctions<QrEncode>();
  if (!qr) return {};
  const QByteArray bytes = text.toUtf8();
  const auto free = [qr](QRcode* c) { qr->QRcode_free(c); };
  const std::unique_ptr<QRcode, decltype(free)> code(
      qr->QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                            0, QR_ECLEVEL_L),
      free);
  if (!code) return {};
  if (version) *version = code->version;
  const int n = code->width;
  QImage image(n, n, QImage::Format_Grayscale8);
  for (int y = 0; y < n; ++y) {
    // QImage pads each row to a multiple of four bytes, while the encoder's data is packed: 25
    // modules take 28 bytes here but 25 there, so rows are addressed separately.
    uchar* line = image.scanLine(y);
    // The lowest bit of each module says dark.
    for (int x = 0; x < n; ++x) line[x] = (code->data[y * n + x] & 1) ? 0 : 255;
  }
  return image;
}

const QImage& phoneAppQrCode() {
  static const QImage image = qrCodeImage(phoneAppDownloadAddress());
  return image;
}

}  // namespace mp
