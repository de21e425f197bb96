#pragma once

#include <QString>

#include <memory>

struct archive;

namespace mp {

struct ArchiveReadCloser {
  void operator()(archive* a) const;
};
struct ArchiveWriteCloser {
  void operator()(archive* a) const;
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadCloser>;
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteCloser>;

enum class TarCompression { gzip, bzip2 };

// Opens a compressed tar file for reading; throws `failure` when it cannot.
ArchiveReader openTar(const QString& path, TarCompression compression, const char* failure);

// A disk writer that refuses to follow links or ".." while writing. Callers
// check the archive's own paths and hand it absolute ones, so the
// absolute-path refusal is not set. Throws `failure` when it cannot.
ArchiveWriter secureDiskWriter(const char* failure);

// Copies the current entry's data; `total` counts every entry's bytes so far
// and may not pass `maxBytes`. Throws `failure` or `tooLarge`.
void copyEntryData(archive* in, archive* out, qint64& total, qint64 maxBytes, const char* failure,
                   const char* tooLarge);

}  // namespace mp
