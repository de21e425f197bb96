#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mp {

// Shortening and tidying of outside text before it is read aloud. Lengths and
// cuts count UTF-16 units and never split a surrogate pair.

// The first `n` (≥ 1) words of the cleaned text, with "…" appended when words were left out.
QString firstWords(const QString& text, int n);
// firstWords when `n` > 0; otherwise the text unchanged (not cleaned).
QString capWords(const QString& text, int n);
// The word limits the settings offer, 0 meaning no limit.
const QList<int>& readWordChoices();

// Web addresses become "a link"; line breaks, tabs, markup runs (two or more
// of > * _ # | =) and white-space runs become one blank; trimmed.
QString _clean(const QString& text);
// The cleaned text, at most 1500 units: cut after the last sentence end past
// unit 750, or else at 1500 with "…".
QString _cap(const QString& text);
// The text with a full stop added unless it already ends a sentence (. ! ? …).
QString _end(const QString& text);
// The distinct non-blank names said as a list: "A", "A and B", "A, B and C",
// "A, B, C and 2 more".
QString _names(const QStringList& names);
// The first `n` UTF-16 units, one fewer when the cut would split a surrogate pair.
QString _leftWhole(const QString& text, qsizetype n);

}  // namespace mp
