/*
 * Unpacks a gzip-compressed tar in a single pass, checking each entry before writing it. The
 * entry's path is split into components, the first is compared with the top folder and dropped,
 * and the rest is placed below the canonical target. Type, repeats and link targets are checked on
 * the way, and the entry's path and mode are rewritten before libarchive creates it.
 */
#include "platform/updater/package_extract.h"

#include "core/archive/libarchive_functions.h"
#include "core/archive/tar_archive.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace mp {
namespace {

const char* const kUnsafe = "The update package is not safe to install.";
const char* const kUnreadable = "The update package could not be unpacked.";

// The path's components without "." ones; empty for an absolute path or one with "..".
QStringList safeComponents(const QString& path) {
  if (path.isEmpty() || path.startsWith(u'/')) return {};
  // "./pkg//a" gives pkg and a. A lone "." gives nothing, so the caller refuses it like an
  // absolute path.
  QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  if (parts.contains(QStringLiteral(".."))) return {};
  return parts;
}

// Whether a link at `linkDir` (components below the top) pointing at `target`
// stays inside the top folder.
bool linkStaysInside(QStringList linkDir, const QString& target) {
  if (target.isEmpty() || target.startsWith(u'/')) return false;
  // linkDir serves as the current position: from lib/x, "../y" ends at lib/y and passes, while
  // "../../../y" runs out of components and fails, even if later parts would lead back in.
  for (const QString& part : target.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u".") continue;
    if (part == u"..") {
      if (linkDir.isEmpty()) return false;
      linkDir.removeLast();
    } else {
      linkDir.append(part);
    }
  }
  return true;
}

}  // namespace

void extractPackage(const QString& archivePath, const QString& into, qint64 maxBytes) {
  // Written paths are absolute; a canonical root keeps libarchive's link check
  // from tripping over a linked home folder.
  const QString root = QFileInfo(into).canonicalFilePath();
  // The canonical path is empty when the folder doesn't exist.
  if (root.isEmpty()) throw std::runtime_error(kUnreadable);

  const ArchiveReader in = openTar(archivePath, TarCompression::gzip, kUnreadable);
  const ArchiveWriter out = secureDiskWriter(kUnreadable);
  const LibArchiveFunctions& la = *libArchive();  // opened, or openTar threw

  QString top;
  QSet<QString> seen;
  qint64 total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = la.archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) throw std::runtime_error(kUnreadable);

    const char* rawPath = la.archive_entry_pathname(entry);
    QStringList parts = safeComponents(rawPath ? QString::fromUtf8(rawPath) : QString());
    if (parts.isEmpty()) throw std::runtime_error(kUnsafe);
    // The first entry names the top folder, and later ones must share it.
    if (top.isEmpty()) top = parts.first();
    if (parts.first() != top) throw std::runtime_error(kUnsafe);
    parts.removeFirst();

    const auto type = la.archive_entry_filetype(entry);
    // libarchive marks a hard link in a field of its own, not in the file type, so the type test
    // alone would miss it.
    const bool hardlink = la.archive_entry_hardlink(entry) != nullptr;
    if (hardlink || (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)) throw std::runtime_error(kUnsafe);
    if (parts.isEmpty()) {
      if (type != AE_IFDIR) throw std::runtime_error(kUnsafe);
      continue;  // the top folder itself is `into`
    }
    const QString relative = parts.join(u'/');
    // Normalised paths are compared, so "pkg/a" and "pkg/./a" count as the same entry.
    if (seen.contains(relative)) throw std::runtime_error(kUnsafe);
    seen.insert(relative);
    if (type == AE_IFLNK) {
      const char* target = la.archive_entry_symlink(entry);
      // A link's target is relative to the folder holding it, hence all components but the last.
      if (!linkStaysInside(parts.mid(0, parts.size() - 1), target ? QString::fromUtf8(target) : QString()))
        throw std::runtime_error(kUnsafe);
    }

    la.archive_entry_set_pathname(entry, QFile::encodeName(root + u'/' + relative).constData());
    // Modes are reduced to two: 0600 becomes 0644, and 04750 becomes 0755.
    const bool executable = (la.archive_entry_perm(entry) & 0111) != 0;
    la.archive_entry_set_perm(entry, type == AE_IFREG && !executable ? 0644 : 0755);
    if (la.archive_write_header(out.get(), entry) != ARCHIVE_OK) throw std::runtime_error(kUnsafe);
    // The total is kept outside the loop, so the limit covers the whole package and not one file.
    if (type == AE_IFREG) copyEntryData(in.get(), out.get(), total, maxBytes, kUnreadable, "The update package is too large.");
    if (la.archive_write_finish_entry(out.get()) != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
  }
  // libarchive puts off some folder attributes until the close, so a failure here counts as well.
  if (la.archive_write_close(out.get()) != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
}

}  // namespace mp
