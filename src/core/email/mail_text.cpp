#include "core/email/mail_text.h"

#include "core/email/html_entities.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>

namespace mp {

namespace {

constexpr qsizetype kMaxTidied = 8000;
constexpr qsizetype kMaxHtml = 1024 * 1024;

bool isSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Runs of spaces and tabs to one space, runs of three or more line breaks to two, trimmed.
QString collapse(const QString& text) {
  QString out;
  out.reserve(text.size());
  int breaks = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isSpaceOrTab(c)) {
      if (out.isEmpty() || !isSpaceOrTab(out.back())) out.append(QLatin1Char(' '));
      breaks = 0;
    } else if (c == QLatin1Char('\n')) {
      if (++breaks <= 2) out.append(c);
    } else {
      breaks = 0;
      out.append(c);
    }
  }
  return out.trimmed();
}

QString withoutTrailingSpace(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line[end - 1].isSpace()) --end;
  return line.left(end);
}

QString capped(QString text) {
  if (text.size() <= kMaxTidied) return text;
  qsizetype cut = kMaxTidied;
  if (text[cut - 1].isHighSurrogate()) --cut;  // never split a pair
  return text.left(cut) + QStringLiteral("…");
}

}  // namespace

QString tidyMailText(const QString& text) {
  static const QRegularExpression replyHeader(QStringLiteral("^On .+wrote:$"));
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  const QStringList lines = plain.split(QLatin1Char('\n'));
  QStringList kept;
  QStringList uncut;
  for (const QString& raw : lines) uncut.append(withoutTrailingSpace(raw));
  for (const QString& line : uncut) {
    if (line.startsWith(QLatin1Char('>'))) continue;
    const QString trimmed = line.trimmed();
    if (trimmed == QLatin1String("--") || replyHeader.match(trimmed).hasMatch()) break;
    kept.append(line);
  }
  QString result = collapse(kept.join(QLatin1Char('\n')));
  // A reply that is nothing but quote reads better whole than empty.
  if (result.isEmpty()) result = collapse(uncut.join(QLatin1Char('\n')));
  return capped(result);
}

namespace {

// Removes every "<script…</script>", "<style…</style>" and "<title…</title>"
// (names case-insensitive, the nearest closer), as a lazy regular expression
// would, in one pass: each closer search starts where the last one ended.
QString withoutHiddenElements(const QString& html) {
  static const std::array<QString, 3> names{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("title")};
  std::array<qsizetype, 3> nextCloser{-2, -2, -2};  // -2: not searched yet, -1: none left
  QString out;
  out.reserve(html.size());
  qsizetype copied = 0;
  qsizetype i = html.indexOf(QLatin1Char('<'));
  while (i >= 0) {
    qsizetype resume = i + 1;
    for (std::size_t n = 0; n < names.size(); ++n) {
      const QString& name = names[n];
      if (QStringView(html).mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0) continue;
      const qsizetype from = i + 1 + name.size();
      if (nextCloser[n] == -2 || (nextCloser[n] >= 0 && nextCloser[n] < from))
        nextCloser[n] = html.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), from, Qt::CaseInsensitive);
      if (nextCloser[n] < 0) continue;
      out.append(QStringView(html).mid(copied, i - copied));
      out.append(QLatin1Char(' '));
      copied = resume = nextCloser[n] + name.size() + 3;
      break;
    }
    i = html.indexOf(QLatin1Char('<'), resume);
  }
  out.append(QStringView(html).mid(copied));
  return out;
}

bool endsALine(QStringView tag) {
  // tag is the text between "<" and ">": closers of blocks, headings either way, and <br>.
  static const std::array<const char*, 17> breakers{"/p", "/div", "/li", "/tr", "/h1", "/h2", "/h3", "/h4", "/h5",
                                                    "/h6", "h1", "h2", "h3", "h4", "h5", "h6", "br"};
  qsizetype end = tag.startsWith(QLatin1Char('/')) ? 1 : 0;
  while (end < tag.size() && tag[end].isLetterOrNumber()) ++end;
  const QStringView name = tag.left(end);
  for (const char* b : breakers) {
    if (name.compare(QLatin1String(b), Qt::CaseInsensitive) != 0) continue;
    if (name.compare(QLatin1String("br"), Qt::CaseInsensitive) != 0) return true;
    // "<br", optional white space, optional "/": nothing else.
    const QStringView rest = tag.mid(end).trimmed();
    return rest.isEmpty() || rest == QLatin1String("/");
  }
  return false;
}

// Tags to spaces, or line breaks for the ones that end a line; the source's own
// line breaks are white space.
QString withoutTags(const QString& html) {
  QString out;
  out.reserve(html.size());
  qsizetype i = 0;
  bool tagsLeft = true;
  while (i < html.size()) {
    const QChar c = html[i];
    if (c == QLatin1Char('<') && tagsLeft) {
      const qsizetype close = html.indexOf(QLatin1Char('>'), i + 1);
      if (close < 0) {
        tagsLeft = false;  // no later "<" can close either
      } else if (close > i + 1) {
        out.append(endsALine(QStringView(html).mid(i + 1, close - i - 1)) ? QLatin1Char('\n') : QLatin1Char(' '));
        i = close + 1;
        continue;
      }
    }
    out.append(c == QLatin1Char('\n') || c == QLatin1Char('\r') ? QLatin1Char(' ') : c);
    ++i;
  }
  return out;
}

std::optional<QString> numericEntity(QStringView body) {
  bool ok = false;
  uint code = 0;
  if (body.size() > 1 && (body[0] == QLatin1Char('x') || body[0] == QLatin1Char('X')))
    code = body.mid(1).toUInt(&ok, 16);
  else
    code = body.toUInt(&ok, 10);
  if (!ok || body.size() > 8) return std::nullopt;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  const char32_t c = code;
  return QString::fromUcs4(&c, 1);
}

// "&amp;" followed by one of these also decodes it: the entities were once
// replaced one after another, so a twice-escaped "<" ends as "<".
std::optional<std::pair<QChar, qsizetype>> twiceEscaped(QStringView rest) {
  static const std::array<std::pair<const char*, char>, 4> tails{
      {{"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"#39;", '\''}}};
  for (const auto& [tail, ch] : tails)
    if (rest.startsWith(QLatin1String(tail))) return std::pair{QChar(QLatin1Char(ch)), qsizetype(std::strlen(tail))};
  return std::nullopt;
}

QString withEntitiesDecoded(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
    if (amp < 0) break;
    out.append(QStringView(text).mid(i, amp - i));
    qsizetype end = amp + 1;
    const bool numeric = end < text.size() && text[end] == QLatin1Char('#');
    if (numeric) ++end;
    while (end < text.size() && end - amp < 42 && text[end].isLetterOrNumber() && text[end].unicode() < 128) ++end;
    std::optional<QString> decoded;
    if (end < text.size() && text[end] == QLatin1Char(';')) {
      const QStringView body = QStringView(text).mid(amp + 1, end - amp - 1);
      decoded = numeric ? numericEntity(body.mid(1)) : htmlEntity(body);
    }
    if (!decoded) {
      out.append(QLatin1Char('&'));
      i = amp + 1;
      continue;
    }
    i = end + 1;
    if (*decoded == QLatin1String("&")) {
      if (const auto twice = twiceEscaped(QStringView(text).mid(i))) {
        out.append(twice->first);
        i += twice->second;
        continue;
      }
    }
    out.append(*decoded == QStringLiteral("\u00A0") ? QStringLiteral(" ") : *decoded);
  }
  out.append(QStringView(text).mid(i));
  return out;
}

// Lines without the spaces that tags and source line breaks left at their ends.
QString trimmedLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = line.trimmed();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString stripMailHtml(const QString& html) {
  qsizetype size = std::min(html.size(), kMaxHtml);
  if (size < html.size() && size > 0 && html[size - 1].isHighSurrogate()) --size;
  const QString text = withoutHiddenElements(html.left(size));
  return trimmedLines(withEntitiesDecoded(withoutTags(text)));
}

}  // namespace mp
