#pragma once

#include <QString>

namespace mp {

// The text with every CR, LF, U+2028 and U+2029 made a blank: outside text
// (mail, phone notifications, linked calendars) must not open a line of its
// own in the assistant's context, where a line can look like a heading or an id.
QString oneLine(QString text);

// `text` cut to its first `max` characters followed by "…" when longer.
QString cutTo(const QString& text, qsizetype max);

}  // namespace mp
