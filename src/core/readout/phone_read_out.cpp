/*
 * Announces phone notifications, opening with where they come from and then giving each one's app,
 * title and body. Without a word limit the level picks how much of the body follows; with one, the
 * whole line is joined first and then cut. Three or five are read and the rest are counted at the
 * end.
 */
#include "core/readout/phone_read_out.h"

#include "core/readout/spoken_words.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

QString head(const SpokenNote& note) {
  if (note.app.trimmed().isEmpty()) return _clean(note.title);
  return note.app + u": "_s + _clean(note.title);
}

QString countLine(qsizetype n) {
  if (n == 1) return u"From your phone."_s;
  return QString::number(n) + u" notifications from your phone."_s;
}

// "heads" without a word limit returns before this is reached, so the last line serves "full" and
// unknown levels.
QString bodyWords(const QString& body, const QString& level) {
  if (body.isEmpty()) return {};
  if (level == u"brief") return firstWords(body, 15);
  if (level == u"detailed") return firstWords(body, 45);
  return _cap(body);
}

}  // namespace

QString phoneReadOut(const QList<SpokenNote>& notes, const QString& level, int words) {
  const qsizetype n = notes.size();
  if (n == 0) return {};

  if (words <= 0 && level == u"heads") {
    if (n == 1) return u"From your phone. "_s + _end(head(notes[0]));
    QStringList names;
    for (const SpokenNote& note : notes) names.append(note.app.isEmpty() ? note.title : note.app);
    return QString::number(n) + u" notifications from your phone: "_s + _names(names) + u'.';
  }

  // A word limit turns "heads" into a line per notification, five at most. Nine at "detailed" give
  // three lines and "And 6 more."
  const bool fiveOfThem = words <= 0 ? level == u"brief" : (level == u"heads" || level == u"brief");
  const qsizetype shown = qMin<qsizetype>(n, fiveOfThem ? 5 : 3);
  QStringList lines{countLine(n)};
  for (qsizetype i = 0; i < shown; ++i) {
    const SpokenNote& note = notes[i];
    const QString body = note.text.trimmed();
    if (words <= 0) {
      const QString s = bodyWords(body, level);
      // Tests the shortened words, not the body: a body of markup alone, such as "***", cleans to
      // nothing and leaves just the head.
      lines.append(s.isEmpty() ? _end(head(note)) : head(note) + u". "_s + _end(s));
    } else {
      const QString x = body.isEmpty() ? head(note) : _end(head(note)) + u' ' + note.text;
      lines.append(_end(firstWords(x, words)));
    }
  }
  if (n > shown) lines.append(u"And "_s + QString::number(n - shown) + u" more."_s);
  return lines.join(u' ');
}

}  // namespace mp
