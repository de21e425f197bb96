#include "core/email/imap/mime_decode.h"

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <mutex>

namespace mp {

namespace {

void ensureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

template <class T>
struct GUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

QString takeUtf8(char* text) {
  const QString out = QString::fromUtf8(text ? text : "");
  g_free(text);
  return out;
}

// The decoded text of one leaf part, in UTF-8 whatever its charset.
QString partText(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GPtr<GMimeStream> memory(g_mime_stream_mem_new());
  GPtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
  const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 && g_ascii_strcasecmp(charset, "us-ascii") != 0) {
    if (GMimeFilter* convert = g_mime_filter_charset_new(charset, "UTF-8")) {
      g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), convert);
      g_object_unref(convert);
    }
  }
  g_mime_data_wrapper_write_to_stream(content, filtered.get());
  g_mime_stream_flush(filtered.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

void collectText(GMimeObject*, GMimeObject* part, gpointer data) {
  auto* texts = static_cast<MailBodyTexts*>(data);
  if (!GMIME_IS_PART(part)) return;
  if (GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(part))
    if (g_mime_content_disposition_is_attachment(disposition)) return;
  GMimeContentType* type = g_mime_object_get_content_type(part);
  if (!type) return;
  if (!texts->plain && g_mime_content_type_is_type(type, "text", "plain"))
    texts->plain = partText(GMIME_PART(part));
  else if (!texts->html && g_mime_content_type_is_type(type, "text", "html"))
    texts->html = partText(GMIME_PART(part));
}

}  // namespace

QString decodeMailHeader(const QByteArray& raw) {
  ensureGMime();
  return takeUtf8(g_mime_utils_header_decode_text(nullptr, raw.constData()));
}

std::optional<qint64> decodeMailDate(const QByteArray& raw) {
  ensureGMime();
  if (raw.trimmed().isEmpty()) return std::nullopt;
  GDateTime* date = g_mime_utils_header_decode_date(raw.constData());
  if (!date) return std::nullopt;
  const qint64 ms = g_date_time_to_unix(date) * 1000 + g_date_time_get_microsecond(date) / 1000;
  g_date_time_unref(date);
  return ms;
}

MailBodyTexts decodeMailBody(const QByteArray& message) {
  ensureGMime();
  MailBodyTexts texts;
  if (message.isEmpty()) return texts;
  // The memory stream copies the bytes, so the message may go when this ends.
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(message.constData(), static_cast<size_t>(message.size())));
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GPtr<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!parsed) return texts;
  g_mime_message_foreach(parsed.get(), collectText, &texts);  // the top part, then every part inside
  return texts;
}

}  // namespace mp
