#include "core/email/imap/mime_decode.h"

#include "core/email/imap/encoded_words.h"
#include "core/email/imap/gmime_functions.h"
#include "core/email/imap/mail_charset.h"

#include <QByteArrayView>

#include <memory>

namespace mp {

namespace {

template <class T>
struct GUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

QByteArray streamBytes(const GMimeFunctions& g, GMimeStream* stream) {
  QByteArray out;
  g.g_mime_stream_reset(stream);
  char buffer[16384];
  for (;;) {
    const ssize_t n = g.g_mime_stream_read(stream, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<qsizetype>(n));
  }
  return out;
}

// A leaf part's bytes with its transfer encoding undone.
QByteArray partBytes(const GMimeFunctions& g, GMimeDataWrapper* content) {
  // GMime's base64 filter drops a last group that lacks its "=" padding
  // ("dS4" for "u."); the toolkit's lenient reading keeps it.
  if (g.g_mime_data_wrapper_get_encoding(content) == GMIME_CONTENT_ENCODING_BASE64)
    return QByteArray::fromBase64(streamBytes(g, g.g_mime_data_wrapper_get_stream(content)));
  GPtr<GMimeStream> memory(g.g_mime_stream_mem_new());
  g.g_mime_data_wrapper_write_to_stream(content, memory.get());
  // A memory stream, made just above.
  GByteArray* bytes = g.g_mime_stream_mem_get_byte_array(reinterpret_cast<GMimeStreamMem*>(memory.get()));
  return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

// The decoded text of one leaf part, whatever its charset.
QString partText(const GMimeFunctions& g, GMimeObject* part) {
  GMimeDataWrapper* content = g.g_mime_part_get_content(reinterpret_cast<GMimePart*>(part));
  if (!content) return {};
  const char* charset = g.g_mime_object_get_content_type_parameter(part, "charset");
  return textFromCharset(partBytes(g, content), charset ? QByteArrayView(charset) : QByteArrayView());
}

struct TextCollector {
  const GMimeFunctions& g;
  MailBodyTexts texts;
};

void collectText(GMimeObject*, GMimeObject* part, gpointer data) {
  auto* collector = static_cast<TextCollector*>(data);
  const GMimeFunctions& g = collector->g;
  MailBodyTexts& texts = collector->texts;
  if (!isGType(part, g.g_mime_part_get_type())) return;
  if (GMimeContentDisposition* disposition = g.g_mime_object_get_content_disposition(part))
    if (g.g_mime_content_disposition_is_attachment(disposition)) return;
  GMimeContentType* type = g.g_mime_object_get_content_type(part);
  if (!type) return;
  if (!texts.plain && g.g_mime_content_type_is_type(type, "text", "plain"))
    texts.plain = partText(g, part);
  else if (!texts.html && g.g_mime_content_type_is_type(type, "text", "html"))
    texts.html = partText(g, part);
}

// Where the body starts: just past the first empty line, or -1.
qsizetype bodyStart(QByteArrayView message) {
  for (qsizetype at = message.indexOf('\n'); at >= 0; at = message.indexOf('\n', at + 1)) {
    qsizetype next = at + 1;
    if (next < message.size() && message[next] == '\r') ++next;
    if (next < message.size() && message[next] == '\n') return next + 1;
  }
  return -1;
}

// One reading of a whole message: its text parts, and whether it found them
// inside a multipart structure.
struct Reading {
  MailBodyTexts texts;
  bool multipart = false;
  bool hasText() const { return texts.plain || texts.html; }
};

std::optional<Reading> readMessage(const GMimeFunctions& g, QByteArrayView message) {
  // The memory stream copies the bytes, so the message may go when this ends.
  GPtr<GMimeStream> stream(g.g_mime_stream_mem_new_with_buffer(message.data(), static_cast<size_t>(message.size())));
  GPtr<GMimeParser> parser(g.g_mime_parser_new_with_stream(stream.get()));
  GPtr<GMimeMessage> parsed(g.g_mime_parser_construct_message(parser.get(), nullptr));
  if (!parsed) return std::nullopt;
  Reading reading;
  reading.multipart = isGType(g.g_mime_message_get_mime_part(parsed.get()), g.g_mime_multipart_get_type());
  TextCollector collector{g, {}};
  g.g_mime_message_foreach(parsed.get(), collectText, &collector);  // the top part, then every part inside
  reading.texts = std::move(collector.texts);
  return reading;
}

bool isContentTypeField(QByteArrayView line) {
  static constexpr QByteArrayView kName("content-type");
  if (line.size() <= kName.size() || line.first(kName.size()).compare(kName, Qt::CaseInsensitive) != 0) return false;
  return line.sliced(kName.size()).trimmed().startsWith(':');
}

// The message with only the first of its top-level Content-Type fields (and
// their folded lines), or a null array when it has fewer than two.
QByteArray withFirstContentType(QByteArrayView message) {
  const qsizetype body = bodyStart(message);
  const qsizetype headerEnd = body < 0 ? message.size() : body;
  QByteArray out;
  out.reserve(message.size());
  int seen = 0;
  bool dropping = false;
  for (qsizetype at = 0; at < headerEnd;) {
    qsizetype end = message.indexOf('\n', at);
    end = end < 0 || end >= headerEnd ? headerEnd : end + 1;
    const QByteArrayView line = message.sliced(at, end - at);
    const bool folded = line.startsWith(' ') || line.startsWith('\t');
    if (!folded) {
      dropping = isContentTypeField(line) && ++seen > 1;
    }
    if (!dropping) out.append(line);
    at = end;
  }
  if (seen < 2) return {};
  out.append(message.sliced(headerEnd));
  return out;
}

}  // namespace

QString decodeMailHeader(const QByteArray& raw) { return decodeEncodedWords(raw); }

std::optional<qint64> decodeMailDate(const QByteArray& raw) {
  const GMimeFunctions* g = gmime();
  if (!g || raw.trimmed().isEmpty()) return std::nullopt;
  GDateTime* date = g->g_mime_utils_header_decode_date(raw.constData());
  if (!date) return std::nullopt;
  const qint64 ms = g_date_time_to_unix(date) * 1000 + g_date_time_get_microsecond(date) / 1000;
  g_date_time_unref(date);
  return ms;
}

MailBodyTexts decodeMailBody(const QByteArray& message) {
  if (message.isEmpty()) return {};
  // Without GMime the body reads as when GMime finds no message in it.
  const GMimeFunctions* g = gmime();
  std::optional<Reading> reading = g ? readMessage(*g, message) : std::nullopt;
  if (!reading) {
    // GMime reads no message from a header block that starts with white
    // space; what follows the first empty line is still the text.
    MailBodyTexts texts;
    const qsizetype body = bodyStart(message);
    if (body >= 0) texts.plain = textFromCharset(QByteArrayView(message).sliced(body), {});
    return texts;
  }
  // GMime takes the last of two top-level Content-Type fields. When that
  // reading finds no text inside a multipart structure, the first field's
  // may: one that reads a multipart body as plain text shows its MIME source.
  if (reading->multipart && reading->hasText()) return reading->texts;
  const QByteArray firstType = withFirstContentType(message);
  if (firstType.isNull()) return reading->texts;
  std::optional<Reading> other = readMessage(*g, firstType);
  if (other && other->hasText() && (other->multipart || !reading->hasText())) return other->texts;
  return reading->texts;
}

}  // namespace mp
