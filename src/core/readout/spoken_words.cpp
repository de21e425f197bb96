/*
 * Text helpers that the read-out code combines into sentences. Cleaning comes before counting or
 * cutting, so limits apply to what is spoken and not to the raw text. The word cut and the length
 * cut mark left-out text with "…", which the full-stop helper accepts as an ending, so the helpers
 * can be chained.
 */
#include "core/readout/spoken_words.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

constexpr qsizetype kCapLength = 1500;
constexpr qsizetype kCapMinSentence = 750;
const QChar kEllipsis{0x2026};

}  // namespace

QString _leftWhole(const QString& text, qsizetype n) {
  if (n >= text.size()) return text;
  if (n <= 0) return {};
  // Both indexes are valid because the returns above leave 0 < n < size.
  if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) --n;
  return text.left(n);
}

QString _clean(const QString& text) {
  static const QRegularExpression link(u"https?://\\S+"_s);
  static const QRegularExpression breaks(u"[\\r\\n\\t]+"_s);
  static const QRegularExpression markup(u"[>*_#|=]{2,}"_s);
  static const QRegularExpression spaces(u"\\s{2,}"_s);
  QString t = text;
  // Links go first, while they are whole: a markup run inside an address would otherwise split it
  // and leave its tail to be read. White space goes last, since the earlier steps can leave blanks
  // side by side.
  t.replace(link, u"a link"_s);
  t.replace(breaks, u" "_s);
  t.replace(markup, u" "_s);
  t.replace(spaces, u" "_s);
  return t.trimmed();
}

QString firstWords(const QString& text, int n) {
  // Words are counted after cleaning, so a web address counts as two ("a link").
  const QStringList words = _clean(text).split(u' ', Qt::SkipEmptyParts);
  if (n < words.size()) return words.first(qMax(n, 0)).join(u' ') + kEllipsis;
  return words.join(u' ');
}

QString capWords(const QString& text, int n) { return n > 0 ? firstWords(text, n) : text; }

QString _cap(const QString& text) {
  static const QRegularExpression sentenceEnd(u"[.!?]\\s"_s);
  const QString c = _clean(text);
  if (c.size() <= kCapLength) return c;
  const QString cut = _leftWhole(c, kCapLength);
  qsizetype p = -1;
  // Keeps the position of the last sentence end. With ends at 400 and 1200 the text stops after
  // unit 1200; with one at 400 alone too much would be lost, so the cut at 1500 stands.
  for (auto it = sentenceEnd.globalMatch(cut); it.hasNext();) p = it.next().capturedStart();
  if (p <= kCapMinSentence) return cut + kEllipsis;
  return cut.left(p + 1);
}

QString _end(const QString& text) {
  if (!text.isEmpty()) {
    const QChar last = text.back();
    if (last == u'.' || last == u'!' || last == u'?' || last == kEllipsis) return text;
  }
  return text + u'.';
}

QString _names(const QStringList& names) {
  QStringList kept;
  // Duplicates are found by exact, case-sensitive comparison, and the first occurrence sets the
  // order.
  for (const QString& name : names) {
    if (!name.trimmed().isEmpty() && !kept.contains(name)) kept.append(name);
  }
  switch (kept.size()) {
    case 0: return {};
    case 1: return kept[0];
    case 2: return kept[0] + u" and "_s + kept[1];
    case 3: return kept[0] + u", "_s + kept[1] + u" and "_s + kept[2];
    default:
      return kept[0] + u", "_s + kept[1] + u", "_s + kept[2] + u" and "_s + QString::number(kept.size() - 3) +
             u" more"_s;
  }
}

const QList<int>& readWordChoices() {
  static const QList<int> choices = [] {
    QList<int> list;
    for (int i = 0; i <= 20; ++i) list.append(i);
    list.append({25, 30, 35, 40, 50, 60, 80, 100});
    return list;
  }();
  return choices;
}

}  // namespace mp
