#pragma once

#include <QString>

namespace mp {

// The readable part of a mail text: quoted lines dropped, the reply header or
// signature and all after it cut, white space tidied, at most 8000 characters
// and "…". When the cuts leave nothing, the uncut text tidied the same way.
QString tidyMailText(const QString& text);

// Plain text of an HTML mail body (at most its first 1 MiB): scripts, styles and
// the title removed, block ends as line breaks, tags as spaces, entities decoded.
QString stripMailHtml(const QString& html);

}  // namespace mp
