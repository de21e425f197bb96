/*
 * Wraps libarchive for unpacking: a reader is opened on a compressed tar, a writer is made for the
 * disk, and a copy loop moves an entry's data from one to the other. Both handles belong to smart
 * pointers, so they are freed also when an exception passes.
 */
#include "core/archive/tar_archive.h"

#include "core/archive/libarchive_functions.h"

#include <QFile>

#include <stdexcept>

namespace mp {

// An archive was made through the library, so it is open when the archive goes.
void ArchiveReadCloser::operator()(archive* a) const { libArchive()->archive_read_free(a); }

void ArchiveWriteCloser::operator()(archive* a) const { libArchive()->archive_write_free(a); }

ArchiveReader openTar(const QString& path, TarCompression compression, const char* failure) {
  const LibArchiveFunctions* la = libArchive();
  if (!la) throw std::runtime_error(failure);
  ArchiveReader in(la->archive_read_new());
  // libarchive recognises only the filters and formats enabled on the handle, and they have to be
  // enabled before the file is opened.
  if (compression == TarCompression::gzip)
    la->archive_read_support_filter_gzip(in.get());
  else
    la->archive_read_support_filter_bzip2(in.get());
  la->archive_read_support_format_tar(in.get());
  if (la->archive_read_open_filename(in.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
    throw std::runtime_error(failure);
  return in;
}

ArchiveWriter secureDiskWriter(const char* failure) {
  const LibArchiveFunctions* la = libArchive();
  if (!la) throw std::runtime_error(failure);
  ArchiveWriter out(la->archive_write_disk_new());
  la->archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  return out;
}

void copyEntryData(archive* in, archive* out, qint64& total, qint64 maxBytes, const char* failure,
                   const char* tooLarge) {
  const LibArchiveFunctions& la = *libArchive();  // `in` was opened through it
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    // The block belongs to the reader and is valid only until the next read, so it is written
    // before the loop goes round.
    const int r = la.archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return;
    if (r != ARCHIVE_OK) throw std::runtime_error(failure);
    // Counted before the write, so the block that passes the limit is not written: with a limit of
    // 100 and 60 copied, a block of 50 throws and leaves the first 60 on disk. Reaching the limit
    // exactly is allowed.
    total += static_cast<qint64>(size);
    if (total > maxBytes) throw std::runtime_error(tooLarge);
    // Passing the offset on keeps the blocks of a sparse entry in their places.
    if (la.archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) throw std::runtime_error(failure);
  }
}

}  // namespace mp
