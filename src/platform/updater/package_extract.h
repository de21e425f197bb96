#pragma once

#include <QString>

#include <QtGlobal>

namespace mp {

// Unpacks a release package (.tar.gz holding one top folder) into the existing
// empty folder `into`, the top folder's contents at its top. The whole package
// is refused, with a sentence, when any entry is absolute, holds "..", lies
// outside the one top folder, appears twice, is a hard link or a special file,
// or is a link pointing outside; or when its content passes `maxBytes`. What
// was written before a refusal stays in `into` for the caller to delete.
// Neither owners nor set-id bits are taken from the archive. Blocking.
void extractPackage(const QString& archive, const QString& into, qint64 maxBytes);

}  // namespace mp
