#include "platform/updater/package_extract.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace mp {
namespace {

const char* const kUnsafe = "The update package is not safe to install.";
const char* const kUnreadable = "The update package could not be unpacked.";

struct ReadCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};

// The path's components without "." ones; empty for an absolute path or one with "..".
QStringList safeComponents(const QString& path) {
  if (path.isEmpty() || path.startsWith(u'/')) return {};
  QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  if (parts.contains(QStringLiteral(".."))) return {};
  return parts;
}

// Whether a link at `linkDir` (components below the top) pointing at `target`
// stays inside the top folder.
bool linkStaysInside(QStringList linkDir, const QString& target) {
  if (target.isEmpty() || target.startsWith(u'/')) return false;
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

void copyData(archive* in, archive* out, qint64& total, qint64 maxBytes) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return;
    if (r != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
    total += static_cast<qint64>(size);
    if (total > maxBytes) throw std::runtime_error("The update package is too large.");
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
  }
}

}  // namespace

void extractPackage(const QString& archivePath, const QString& into, qint64 maxBytes) {
  // Written paths are absolute; a canonical root keeps libarchive's link check
  // from tripping over a linked home folder.
  const QString root = QFileInfo(into).canonicalFilePath();
  if (root.isEmpty()) throw std::runtime_error(kUnreadable);

  std::unique_ptr<archive, ReadCloser> in(archive_read_new());
  archive_read_support_filter_gzip(in.get());
  archive_read_support_format_tar(in.get());
  if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
    throw std::runtime_error(kUnreadable);

  std::unique_ptr<archive, WriteCloser> out(archive_write_disk_new());
  // The archive's own paths are checked above; the ones written are made
  // absolute here, so the absolute-path flag would refuse them all.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

  QString top;
  QSet<QString> seen;
  qint64 total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) throw std::runtime_error(kUnreadable);

    const char* rawPath = archive_entry_pathname(entry);
    QStringList parts = safeComponents(rawPath ? QString::fromUtf8(rawPath) : QString());
    if (parts.isEmpty()) throw std::runtime_error(kUnsafe);
    if (top.isEmpty()) top = parts.first();
    if (parts.first() != top) throw std::runtime_error(kUnsafe);
    parts.removeFirst();

    const auto type = archive_entry_filetype(entry);
    const bool hardlink = archive_entry_hardlink(entry) != nullptr;
    if (hardlink || (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)) throw std::runtime_error(kUnsafe);
    if (parts.isEmpty()) {
      if (type != AE_IFDIR) throw std::runtime_error(kUnsafe);
      continue;  // the top folder itself is `into`
    }
    const QString relative = parts.join(u'/');
    if (seen.contains(relative)) throw std::runtime_error(kUnsafe);
    seen.insert(relative);
    if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!linkStaysInside(parts.mid(0, parts.size() - 1), target ? QString::fromUtf8(target) : QString()))
        throw std::runtime_error(kUnsafe);
    }

    archive_entry_set_pathname(entry, QFile::encodeName(root + u'/' + relative).constData());
    const bool executable = (archive_entry_perm(entry) & 0111) != 0;
    archive_entry_set_perm(entry, type == AE_IFREG && !executable ? 0644 : 0755);
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) throw std::runtime_error(kUnsafe);
    if (type == AE_IFREG) copyData(in.get(), out.get(), total, maxBytes);
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) throw std::runtime_error(kUnreadable);
}

}  // namespace mp
