/*
 * Builds the speech for one note by appending sentences to a single string: title first, then
 * body, checklist and drawing. Each piece ends in a blank so the next can follow directly, and the
 * final trim drops the last one. The settings decide which pieces are added.
 */
#include "core/readout/note_speech.h"

#include "core/readout/spoken_words.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

constexpr qsizetype kSummaryLength = 240;

// Expects a trimmed body; with a leading line break the first section would be empty.
QString summaryLine(const QString& body) {
  const QString line = body.section(u'\n', 0, 0);
  if (line.size() <= kSummaryLength) return line;
  return _leftWhole(line, kSummaryLength) + QChar(0x2026);
}

// Paragraph breaks must go first, or the second replace would turn them into runs of commas.
// "a\n\nb\nc" becomes "a. b, c". The body is taken by value, so the note keeps its text.
QString fullBody(QString body) {
  static const QRegularExpression paragraphBreak(u"\\n{2,}"_s);
  body.replace(paragraphBreak, u". "_s);
  body.replace(u'\n', u", "_s);
  return body;
}

QString checklistSpeech(const Note& note, const Settings& settings) {
  QStringList open, done;
  for (const ChecklistItem& item : note.checklist) {
    const QString text = item.text.trimmed();
    if (text.isEmpty()) continue;
    (item.done ? done : open).append(text);
  }
  QString out;
  if (!open.isEmpty()) {
    out += open.size() == 1 ? u"One item to do"_s : QString::number(open.size()) + u" items to do"_s;
    out += u": "_s + open.join(u", "_s) + u". "_s;
  }
  if (settings.noteReadDoneItems && !done.isEmpty()) out += u"Done: "_s + done.join(u", "_s) + u". "_s;
  // With done items switched off, a finished list would otherwise add nothing to the speech.
  if (open.isEmpty() && !settings.noteReadDoneItems) out += u"Checklist all done. "_s;
  return out;
}

}  // namespace

QString noteSpeech(const Note& note, const Settings& settings) {
  const QString title = note.title.trimmed();
  QString out = (title.isEmpty() ? u"Untitled note"_s : title) + u". "_s;
  if (settings.noteReadMode == NoteReadMode::titles) return out.trimmed();

  const QString body = note.body.trimmed();
  if (!body.isEmpty()) out += (settings.noteReadMode == NoteReadMode::summary ? summaryLine(body) : fullBody(body)) + u' ';
  if (settings.noteReadChecklist && !note.checklist.isEmpty()) out += checklistSpeech(note, settings);
  if (!note.strokes.isEmpty() && body.isEmpty() && note.checklist.isEmpty()) out += u"This note has a drawing. "_s;
  return out.trimmed();
}

}  // namespace mp
