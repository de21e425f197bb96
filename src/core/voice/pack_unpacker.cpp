#include "core/voice/pack_unpacker.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace mp {
namespace {

const char* const kDamaged = "the voice pack could not be unpacked";

struct ReadCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};

// The entry's path below `top`, or empty when the entry must not be written.
QString insideTop(const char* rawPath, const QString& top) {
  if (!rawPath) return {};
  const QString path = QString::fromUtf8(rawPath);
  if (path.startsWith(u'/')) return {};
  QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  if (parts.isEmpty() || parts.first() != top || parts.contains(QStringLiteral(".."))) return {};
  return parts.join(u'/');
}

void copyData(archive* in, archive* out, qint64& total, qint64 maxBytes) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return;
    if (r != ARCHIVE_OK) throw std::runtime_error(kDamaged);
    total += static_cast<qint64>(size);
    if (total > maxBytes) throw std::runtime_error("the voice pack is too large");
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) throw std::runtime_error(kDamaged);
  }
}

}  // namespace

void unpackTopFolder(const QString& archivePath, const QString& parent, const QString& top, qint64 maxBytes) {
  QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".unpack-XXXXXX")));
  if (!staging.isValid()) throw std::runtime_error(kDamaged);
  // Written paths are absolute; a canonical root keeps libarchive's symlink check
  // from tripping over a linked home folder.
  const QString root = QFileInfo(staging.path()).canonicalFilePath();

  std::unique_ptr<archive, ReadCloser> in(archive_read_new());
  archive_read_support_filter_bzip2(in.get());
  archive_read_support_format_tar(in.get());
  if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
    throw std::runtime_error(kDamaged);

  std::unique_ptr<archive, WriteCloser> out(archive_write_disk_new());
  // Not ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS: the paths written are made absolute
  // here, after the archive's own were checked above.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

  qint64 total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) throw std::runtime_error(kDamaged);
    const auto type = archive_entry_filetype(entry);
    const bool plain = (type == AE_IFREG && !archive_entry_hardlink(entry)) || type == AE_IFDIR;
    const QString relative = insideTop(archive_entry_pathname(entry), top);
    if (!plain || relative.isEmpty()) continue;  // refused: never written

    archive_entry_set_pathname(entry, QFile::encodeName(root + u'/' + relative).constData());
    archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) throw std::runtime_error(kDamaged);
    if (type == AE_IFREG) copyData(in.get(), out.get(), total, maxBytes);
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) throw std::runtime_error(kDamaged);
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) throw std::runtime_error(kDamaged);

  const QString unpacked = root + u'/' + top;
  const QString target = QDir(parent).filePath(top);
  if (!QFileInfo(unpacked).isDir()) return;  // nothing of the pack inside: found incomplete later
  if (QFileInfo::exists(target)) QDir(target).removeRecursively();
  if (!QDir().rename(unpacked, target)) throw std::runtime_error(kDamaged);
}

}  // namespace mp
