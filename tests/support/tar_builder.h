#pragma once

#include <QByteArray>
#include <QList>

namespace mp::test {

// One member of a test archive.
struct TarEntry {
  enum class Kind { file, folder, symlink, hardlink, fifo, device };
  QByteArray path;
  QByteArray data;    // a file's content
  Kind kind = Kind::file;
  QByteArray target;  // what a link points at
};

// A .tar.bz2 archive holding `entries` in order, names exactly as given.
QByteArray tarBz2(const QList<TarEntry>& entries);
// The same as a .tar.gz archive.
QByteArray tarGz(const QList<TarEntry>& entries);

}  // namespace mp::test
