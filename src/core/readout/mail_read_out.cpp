/*
 * Announces new mails in one of three shapes: a single sentence of senders, a line per mail filled
 * by the level, or a line per mail cut to a word count. The lines are collected in order and
 * joined with blanks. Mails past the limit of three or five are summed up in a closing count.
 */
#include "core/readout/mail_read_out.h"

#include "core/readout/spoken_words.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

QString subjectLine(const SpokenMail& mail) {
  return isBlank(mail.subject) ? u"no subject"_s : _end(_clean(mail.subject));
}

}  // namespace

QString mailReadOut(const QList<SpokenMail>& mails, const QString& level, int words) {
  const qsizetype n = mails.size();
  if (n == 0) return {};

  if (words <= 0 && level == u"heads") {
    if (n == 1) return u"New email from "_s + mails[0].from + u'.';
    QStringList senders;
    for (const SpokenMail& mail : mails) senders.append(mail.from);
    return QString::number(n) + u" new emails, from "_s + _names(senders) + u'.';
  }

  // A word limit skips the senders-only sentence above, so "heads" then counts as a short level
  // and also gets five. Twelve mails at "brief" give five lines and "And 7 more."
  const bool fiveOfThem = words <= 0 ? level == u"brief" : (level == u"heads" || level == u"brief");
  const qsizetype shown = qMin<qsizetype>(n, fiveOfThem ? 5 : 3);
  QStringList lines;
  if (n > 1) lines.append(QString::number(n) + u" new emails."_s);
  for (qsizetype i = 0; i < shown; ++i) {
    const SpokenMail& mail = mails[i];
    const QString opening = u"Email from "_s + mail.from + u": "_s;
    if (words <= 0) {
      QString line = opening + _end(subjectLine(mail));
      if (!isBlank(mail.text)) {
        if (level == u"detailed") line += u' ' + firstWords(mail.text, 40);
        else if (level == u"full") line += u' ' + _cap(mail.text);
      }
      lines.append(line);
    } else {
      // The cut comes before _end, which leaves a closing "…" as it is.
      lines.append(_end(firstWords(opening + subjectLine(mail) + u' ' + mail.text, words)));
    }
  }
  if (n > shown) lines.append(u"And "_s + QString::number(n - shown) + u" more."_s);
  return lines.join(u' ');
}

}  // namespace mp
