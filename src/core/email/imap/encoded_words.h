#pragma once

#include <QByteArrayView>
#include <QString>

namespace mp {

// A header text with its encoded words ("=?UTF-8?B?…?=", "=?ISO-8859-1?Q?…?=")
// decoded, each in turn: white space between two encoded words is dropped,
// and the bytes of neighbouring words in one charset are joined before they
// are read, so a character split across two words reads whole. Base64 without
// its final padding reads in full. Line folds are unfolded; other 8-bit text
// is read as UTF-8, or as the usual mail charsets when it is not.
QString decodeEncodedWords(QByteArrayView raw);

}  // namespace mp
