#pragma once

#include <QString>

#include <QtGlobal>

namespace mp {

// Unpacks the top folder `top` of a .tar.bz2 archive into `parent`/`top`,
// replacing nothing: the entries fill a temporary sibling folder that is
// renamed into place only when all went well. Entries outside `top`, with ".."
// or absolute paths, links and special files are never written; neither owners
// nor permission bits are taken from the archive. More than `maxBytes` of
// content fails. Blocking: runs off the UI thread. Throws with a sentence.
void unpackTopFolder(const QString& archive, const QString& parent, const QString& top, qint64 maxBytes);

}  // namespace mp
