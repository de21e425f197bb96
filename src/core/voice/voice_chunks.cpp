/*
 * Cuts a text into pieces for separate synthesis requests, first at the pause marks, then by
 * filling a buffer with whole sentences.
 */
#include "core/voice/voice_chunks.h"

#include "core/readout/pause_mark.h"

#include <QRegularExpression>

namespace mp {

QList<VoiceChunk> voiceChunks(const QString& text, int max) {
  static const QRegularExpression sentence(QStringLiteral(R"([^.!?]+[.!?]*\s*)"));
  QList<VoiceChunk> chunks;
  const QStringList paragraphs = text.split(kPauseMark);
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    const QString paragraph = paragraphs[p].trimmed();
    if (paragraph.isEmpty()) continue;
    QStringList sentences;
    for (auto it = sentence.globalMatch(paragraph); it.hasNext();) sentences.append(it.next().captured(0));
    // Text made only of end marks, such as "...", does not match the pattern and is kept as it is.
    if (sentences.isEmpty()) sentences.append(paragraph);
    QString buffer;
    for (const QString& s : sentences) {
      // With `max` 10, "One two. " (9) and "Three." (6) would make 15, so they become two chunks.
      if (!buffer.isEmpty() && buffer.size() + s.size() > max) {
        chunks.append({buffer.trimmed(), false});
        buffer.clear();
      }
      buffer += s;
    }
    // Only a paragraph's last chunk carries the pause. A mark at the very end of the text counts
    // too, because the empty paragraph after it is still in the list.
    if (!buffer.isEmpty()) chunks.append({buffer.trimmed(), p != paragraphs.size() - 1});
  }
  return chunks;
}

}  // namespace mp
