/*
 * Decodes a header in one pass from left to right over an unfolded copy. At each "=?" the scanner
 * tries to read a whole encoded word; if that fails, the characters stay plain text. Decoded bytes
 * are not turned into text at once but gathered until plain text, another charset or the end of
 * the header forces a flush, which is what lets a character span two words.
 */
#include "core/email/imap/encoded_words.h"

#include "core/email/imap/mail_charset.h"

#include <QByteArray>

#include <optional>

namespace mp {

namespace {

struct EncodedWord {
  // A view into the scanned buffer, valid only as long as that buffer; `bytes` owns its data.
  QByteArrayView charset;
  QByteArray bytes;
  qsizetype end = 0;  // just past its "?="
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "Q": "_" is a space, "=XX" a byte; a stray "=" stays as it is.
QByteArray decodeQ(QByteArrayView text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      out.append(' ');
    } else if (c == '=' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out.append(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
      i += 2;
    } else {
      out.append(c);
    }
  }
  return out;
}

// The encoded word starting at `at` ("=?"), if one does.
std::optional<EncodedWord> wordAt(QByteArrayView s, qsizetype at) {
  const qsizetype charsetEnd = s.indexOf('?', at + 2);
  // Needs a charset of at least one character, then exactly one encoding letter and a "?". In
  // "=?UTF-8?B?w7Y=?=" the charset ends at 7, the text runs from 10 to 14, and `end` is 16.
  if (charsetEnd < 0 || charsetEnd == at + 2 || charsetEnd + 2 >= s.size() || s[charsetEnd + 2] != '?') return std::nullopt;
  const char encoding = s[charsetEnd + 1];
  const bool base64 = encoding == 'B' || encoding == 'b';
  if (!base64 && encoding != 'Q' && encoding != 'q') return std::nullopt;
  const qsizetype textStart = charsetEnd + 3;
  const qsizetype textEnd = s.indexOf("?=", textStart);
  if (textEnd < 0) return std::nullopt;
  QByteArrayView charset = s.sliced(at + 2, charsetEnd - at - 2);
  if (charset.contains(' ') || charset.contains('\t')) return std::nullopt;
  // RFC 2231 lets a language follow the charset: "UTF-8*en".
  if (const qsizetype star = charset.indexOf('*'); star >= 0) charset.truncate(star);
  const QByteArrayView text = s.sliced(textStart, textEnd - textStart);
  // The toolkit's lenient reading takes a last group without its "=" padding.
  QByteArray bytes = base64 ? QByteArray::fromBase64(text.toByteArray()) : decodeQ(text);
  return EncodedWord{charset, std::move(bytes), textEnd + 2};
}

bool isBlank(QByteArrayView text) {
  for (const char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

}  // namespace

QString decodeEncodedWords(QByteArrayView raw) {
  QByteArray unfolded = raw.toByteArray();
  // Only the line breaks go; the white space that begins a continued line stays and counts as
  // blank between two words.
  unfolded.removeIf([](char c) { return c == '\r' || c == '\n'; });
  const QByteArrayView s(unfolded);

  QString out;
  // Bytes of the encoded words read since the last plain text, all in `charset`.
  QByteArray pending;
  QByteArrayView charset;
  bool hasPending = false;
  const auto flushWords = [&] {
    if (hasPending) out += textFromCharset(pending, charset);
    pending.clear();
    hasPending = false;
  };

  qsizetype plainStart = 0;
  for (qsizetype i = 0; i + 1 < s.size();) {
    std::optional<EncodedWord> word;
    if (s[i] == '=' && s[i + 1] == '?') word = wordAt(s, i);
    if (!word) {
      ++i;
      continue;
    }
    const QByteArrayView between = s.sliced(plainStart, i - plainStart);
    // Blank text is dropped only after an encoded word; before the first one it is kept.
    if (!hasPending || !isBlank(between)) {
      flushWords();
      out += textFromCharset(between, {});
    }
    // Must come before `charset` is replaced, since the flush reads the gathered bytes in the old
    // charset.
    if (hasPending && word->charset.compare(charset, Qt::CaseInsensitive) != 0) flushWords();
    pending += word->bytes;
    charset = word->charset;
    hasPending = true;
    i = plainStart = word->end;
  }
  flushWords();
  out += textFromCharset(s.sliced(plainStart), {});
  return out;
}

}  // namespace mp
