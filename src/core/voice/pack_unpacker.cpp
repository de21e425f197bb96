/*
 * Extracts one folder of a bzip2-compressed tar archive into a temporary directory beside the
 * destination, then moves it into place. Each entry's path goes through insideTop, which returns a
 * cleaned relative path or an empty one, and an empty result skips the entry instead of failing
 * the run. Reading and writing go through libarchive, and a failed read or write throws before an
 * existing folder is touched.
 */
#include "core/voice/pack_unpacker.h"

#include "core/archive/libarchive_functions.h"
#include "core/archive/tar_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace mp {
namespace {

const char* const kDamaged = "the voice pack could not be unpacked";


// The entry's path below `top`, or empty when the entry must not be written.
QString insideTop(const char* rawPath, const QString& top) {
  if (!rawPath) return {};
  const QString path = QString::fromUtf8(rawPath);
  if (path.startsWith(u'/')) return {};
  // Empty and "." parts are dropped: with the top "voice", "./voice//a.bin" becomes "voice/a.bin",
  // while "voice/../x" gives an empty result.
  QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  if (parts.isEmpty() || parts.first() != top || parts.contains(QStringLiteral(".."))) return {};
  return parts.join(u'/');
}

}  // namespace

void unpackTopFolder(const QString& archivePath, const QString& parent, const QString& top, qint64 maxBytes) {
  // Created inside `parent` so that the final rename stays within one folder. The destructor
  // removes whatever is left when an exception ends the function early.
  QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".unpack-XXXXXX")));
  if (!staging.isValid()) throw std::runtime_error(kDamaged);
  // Written paths are absolute; a canonical root keeps libarchive's symlink check
  // from tripping over a linked home folder.
  const QString root = QFileInfo(staging.path()).canonicalFilePath();

  const ArchiveReader in = openTar(archivePath, TarCompression::bzip2, kDamaged);
  const ArchiveWriter out = secureDiskWriter(kDamaged);
  const LibArchiveFunctions& la = *libArchive();  // opened, or openTar threw

  // Kept outside the loop so that the limit applies to the entries together, not to each one.
  qint64 total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = la.archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) throw std::runtime_error(kDamaged);
    const auto type = la.archive_entry_filetype(entry);
    // A hard link can carry the regular file type, so its link field is tested separately.
    const bool plain = (type == AE_IFREG && !la.archive_entry_hardlink(entry)) || type == AE_IFDIR;
    const QString relative = insideTop(la.archive_entry_pathname(entry), top);
    if (!plain || relative.isEmpty()) continue;  // refused: never written

    la.archive_entry_set_pathname(entry, QFile::encodeName(root + u'/' + relative).constData());
    la.archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
    la.archive_entry_set_uid(entry, 0);
    la.archive_entry_set_gid(entry, 0);
    if (la.archive_write_header(out.get(), entry) != ARCHIVE_OK) throw std::runtime_error(kDamaged);
    if (type == AE_IFREG) copyEntryData(in.get(), out.get(), total, maxBytes, kDamaged, "the voice pack is too large");
    if (la.archive_write_finish_entry(out.get()) != ARCHIVE_OK) throw std::runtime_error(kDamaged);
  }
  if (la.archive_write_close(out.get()) != ARCHIVE_OK) throw std::runtime_error(kDamaged);

  const QString unpacked = root + u'/' + top;
  const QString target = QDir(parent).filePath(top);
  if (!QFileInfo(unpacked).isDir()) return;  // nothing of the pack inside: found incomplete later
  // A rename onto a folder with content would fail, so the old copy goes first.
  if (QFileInfo::exists(target)) QDir(target).removeRecursively();
  if (!QDir().rename(unpacked, target)) throw std::runtime_error(kDamaged);
}

}  // namespace mp
