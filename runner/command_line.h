#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace mp::runner {

// Longest argument kept, in UTF-16 code units.
inline constexpr qsizetype kMaxArgumentUnits = 32767;

// One argument decoded strictly as UTF-8. Invalid input, or a cut at the
// length limit that splits a surrogate pair, gives "".
QString argumentFromUtf8(QByteArrayView bytes);

// The arguments after the program's name, in order, each decoded as above.
QStringList commandLineArguments(int argc, const char* const* argv);

}  // namespace mp::runner
