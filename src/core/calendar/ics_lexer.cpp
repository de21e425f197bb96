#include "core/calendar/ics_lexer.h"

#include <QHash>

namespace mp::ics {

QString Property::param(QStringView key) const {
  for (const auto& [k, v] : params) {
    if (k == key) return v;
  }
  return {};
}

bool Property::hasParam(QStringView key) const {
  for (const auto& p : params) {
    if (p.first == key) return true;
  }
  return false;
}

QStringList unfold(QStringView text) {
  QStringList lines;
  bool continuable = false;  // whether lines.back() is a logical line that may be continued
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i <= n) {
    qsizetype end = i;
    while (end < n && text[end] != u'\n' && text[end] != u'\r') ++end;
    const QStringView line = text.mid(i, end - i);
    if (!line.isEmpty()) {
      const QChar first = line.front();
      if ((first == u' ' || first == u'\t')) {
        if (continuable) {
          lines.back().append(line.mid(1));
        } else {
          lines.append(line.toString());
          continuable = true;
        }
      } else {
        lines.append(line.toString());
        continuable = true;
      }
    }
    if (end >= n) break;
    // CR LF counts as one break; a lone CR or LF as one each.
    i = end + ((text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1);
  }
  return lines;
}

std::optional<Property> parseLine(QStringView line) {
  qsizetype colon = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon < 0) return std::nullopt;

  Property p;
  const QStringView head = line.first(colon);
  // A repeated key keeps its first place and its last value. Past a few
  // parameters an index finds it, so a line with very many stays linear.
  constexpr qsizetype kScanned = 8;
  QHash<QString, qsizetype> slot;
  bool first = true;
  for (const QStringView piece : head.tokenize(u';')) {
    if (first) {
      p.name = piece.toString().toUpper();
      first = false;
      continue;
    }
    const qsizetype eq = piece.indexOf(u'=');
    if (eq < 1) continue;
    QString key = piece.first(eq).toString().toUpper();
    QString value = piece.mid(eq + 1).toString();
    value.remove(u'"');
    qsizetype at = -1;
    if (p.params.size() <= kScanned) {
      for (qsizetype i = 0; i < p.params.size() && at < 0; ++i)
        if (p.params[i].first == key) at = i;
    } else {
      if (slot.isEmpty())
        for (qsizetype i = 0; i < p.params.size(); ++i) slot.insert(p.params[i].first, i);
      at = slot.value(key, -1);
      if (at < 0) slot.insert(key, p.params.size());
    }
    if (at < 0) {
      p.params.append({std::move(key), std::move(value)});
    } else {
      p.params[at].second = std::move(value);
    }
  }
  p.value = line.mid(colon + 1).toString();
  return p;
}

QString unescapeText(QStringView value) {
  // One pass, so an escaped backslash before "n" stays a backslash and "n"
  // (replacing each escape over the whole text in turn would read "\\n" as
  // a backslash and a line break, and exported texts would not read back).
  if (!value.contains(u'\\')) return value.toString();
  QString s;
  s.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != u'\\' || i + 1 >= value.size()) {
      s += c;
      continue;
    }
    const QChar e = value[i + 1];
    if (e == u'n' || e == u'N') {
      s += u'\n';
    } else if (e == u',' || e == u';' || e == u'\\') {
      s += e;
    } else {
      s += c;
      continue;
    }
    ++i;
  }
  return s;
}

}  // namespace mp::ics
