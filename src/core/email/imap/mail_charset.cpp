/*
 * Converts mail bytes to text by the first route that applies: straight from UTF-8, through an
 * iconv converter to UTF-8, or by inspecting the bytes when no charset helps. GMime may be
 * unavailable, and the routes that need it have a fallback without it.
 */
#include "core/email/imap/mail_charset.h"

#include "core/email/imap/gmime_functions.h"

namespace mp {

namespace {

// Takes ownership of the GLib string and frees it; null gives empty text.
QString takeUtf8(char* text) {
  const QString out = QString::fromUtf8(text ? text : "");
  g_free(text);
  return out;
}

QString eightBitText(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
  const GMimeFunctions* g = gmime();
  if (!g) return QString::fromLatin1(bytes);
  return takeUtf8(g->g_mime_utils_decode_8bit(nullptr, bytes.data(), static_cast<size_t>(bytes.size())));
}

bool isUtf8Name(QByteArrayView charset) {
  return charset.compare("utf-8", Qt::CaseInsensitive) == 0 || charset.compare("utf8", Qt::CaseInsensitive) == 0 ||
         charset.compare("us-ascii", Qt::CaseInsensitive) == 0;
}

}  // namespace

QString textFromCharset(QByteArrayView bytes, QByteArrayView charset) {
  if (charset.isEmpty()) return eightBitText(bytes);
  if (isUtf8Name(charset)) return QString::fromUtf8(bytes);
  const GMimeFunctions* g = gmime();
  if (!g) return eightBitText(bytes);
  // The view may lack a terminating zero; the copy has one.
  const QByteArray name = charset.toByteArray();
  iconv_t converter = g->g_mime_iconv_open("UTF-8", name.constData());
  // iconv reports a failed open as -1, not null.
  if (converter == reinterpret_cast<iconv_t>(-1)) return eightBitText(bytes);
  char* converted = g->g_mime_iconv_strndup(converter, bytes.data(), static_cast<size_t>(bytes.size()));
  g->g_mime_iconv_close(converter);
  return converted ? takeUtf8(converted) : eightBitText(bytes);
}

}  // namespace mp
