/*
 * Packs a list of entries into a compressed tar in memory, using libarchive. Both public functions
 * go through tarWith(), which differs only in the compression filter; libarchive hands the
 * finished bytes to append(), which collects them in one QByteArray. Paths and link targets are
 * passed on unchecked, so a test can build archives with hostile names or odd member types for an
 * unpacker to face.
 */
#include "support/tar_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <sys/sysmacros.h>

#include <stdexcept>

namespace mp::test {
namespace {

la_ssize_t append(archive*, void* out, const void* data, size_t size) {
  static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  // Returning the full size tells libarchive that the whole block was taken; a smaller number
  // would make it offer the rest again.
  return static_cast<la_ssize_t>(size);
}

enum class Filter { bzip2, gzip };

QByteArray tarWith(Filter filter, const QList<TarEntry>& entries) {
  QByteArray out;
  archive* a = archive_write_new();
  if (filter == Filter::bzip2)
    archive_write_add_filter_bzip2(a);
  else
    archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  // With 1 the last block is not padded, so the output ends where the compressed data ends.
  archive_write_set_bytes_in_last_block(a, 1);
  if (archive_write_open(a, &out, nullptr, append, nullptr) != ARCHIVE_OK) throw std::runtime_error("tar: open");
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.constData());
    archive_entry_set_mtime(entry, 1700000000, 0);
    switch (e.kind) {
      case TarEntry::Kind::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 06755);  // set-id bits must never reach the disk
        // The size goes into the header, which is written before the data, so it must be known
        // here.
        archive_entry_set_size(entry, e.data.size());
        break;
      case TarEntry::Kind::folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0777);
        break;
      case TarEntry::Kind::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, e.target.constData());
        break;
      case TarEntry::Kind::hardlink:
        // A hard link is a regular file with a link target set; its `data` is not written.
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_hardlink(entry, e.target.constData());
        break;
      case TarEntry::Kind::fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        archive_entry_set_perm(entry, 0666);
        break;
      case TarEntry::Kind::device:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_perm(entry, 0666);
        archive_entry_set_rdev(entry, makedev(1, 3));
        break;
    }
    // Every member claims root as its owner, whoever runs the test.
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    // Warnings count as failures too, so a member that libarchive had to alter does not slip into
    // a test.
    if (archive_write_header(a, entry) != ARCHIVE_OK) throw std::runtime_error("tar: header");
    if (e.kind == TarEntry::Kind::file && !e.data.isEmpty())
      archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size()));
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive and drains the compressor through append(), so `out` is
  // complete only after this.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

}  // namespace

QByteArray tarBz2(const QList<TarEntry>& entries) { return tarWith(Filter::bzip2, entries); }

QByteArray tarGz(const QList<TarEntry>& entries) { return tarWith(Filter::gzip, entries); }

}  // namespace mp::test
