#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace mp::ics {

// One content line: NAME;KEY=value;...:value. The value is kept raw (not
// trimmed, not unescaped); names and parameter keys are upper case.
struct Property {
  QString name;
  QList<std::pair<QString, QString>> params;
  QString value;

  // The parameter's value, or a null string when the line has none.
  QString param(QStringView key) const;
  bool hasParam(QStringView key) const;
};

// Splits the text into logical lines: any line ending becomes LF, a line that
// starts with a space or tab continues the previous one, empty lines vanish.
QStringList unfold(QStringView text);

// Reads one logical line; none when it has no colon outside double quotes.
std::optional<Property> parseLine(QStringView line);

// Undoes the TEXT escapes in one pass: \n and \N, \, and \; and a doubled backslash.
QString unescapeText(QStringView value);

}  // namespace mp::ics
