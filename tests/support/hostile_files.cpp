/*
 * Plants broken texts, pipes, folders and links where a stored document should be, and lists what
 * a loader is expected to make of each. A test can walk hostileCases(), call plantHostile() with a
 * good document, load it and compare the outcome with the flags. setAsideCopiesOf() then finds the
 * copies that were moved out of the way.
 */
#include "support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mp::test {

namespace {

QByteArray put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot plant a file");
  file.write(bytes);
  return bytes;
}

void link(const QString& target, const QString& name) {
  // symlink() does not look at the target but fails when the name is taken, so nothing may exist
  // at that name beforehand.
  if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) != 0)
    throw std::runtime_error("cannot plant a link");
}

// The quotes go with the mark, so NaN lands bare, as in {"a":NaN}, while a replacement text has to
// bring its own quotes.
QByteArray replaced(QByteArray good, const QByteArray& by) { return good.replace("\"MARK\"", by); }

}  // namespace

const std::vector<HostileCase>& hostileCases() {
  static const std::vector<HostileCase> cases{
      {"wrong top-level type", Hostility::WrongShape, true, true},
      {"truncation", Hostility::Truncated, true, true},
      {"invalid UTF-8", Hostility::InvalidUtf8, false, true},
      {"NaN", Hostility::NaN, true, true},
      {"deep value in a field", Hostility::DeepField, false, true},
      {"deep value at the top", Hostility::DeepTop, false, false},
      {"FIFO", Hostility::Fifo, true, true},
      {"directory", Hostility::Folder, true, true},
      {"link to /dev/zero", Hostility::LinkToZero, true, true},
      {"link as .tmp", Hostility::LinkAsTmp, false, true},
      {"link as .bak", Hostility::LinkAsBak, false, true},
  };
  return cases;
}

QByteArray deepJson(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QByteArray plantHostile(Hostility how, const QString& file, const QByteArray& good, const QString& outside) {
  // The .bak name must stay free for LinkAsBak, or its symlink() would fail.
  if (how != Hostility::LinkAsBak) put(file + ".bak", good);
  const QByteArray name = QFile::encodeName(file);
  switch (how) {
    case Hostility::WrongShape: return put(file, good.startsWith('[') ? "{\"MARK\":1}" : "[\"MARK\"]");
    case Hostility::Truncated: return put(file, good.left(good.size() / 2));
    case Hostility::InvalidUtf8: return put(file, replaced(good, "\"MA\xffRK\""));
    case Hostility::NaN: return put(file, replaced(good, "NaN"));
    case Hostility::DeepField: {
      QByteArray text = good;
      // Goes in behind the first brace, so {"a":1} starts with "deep" and keeps "a" after it. In a
      // list of objects that is the first object.
      return put(file, text.insert(text.indexOf('{') + 1, "\"deep\":" + deepJson() + ","));
    }
    case Hostility::DeepTop:
      // Nested in the document's own shape, so that it is read, cut short.
      if (good.startsWith('[')) return put(file, deepJson());
      // Opens and closes 100,000 objects around a null, so the text is balanced and only its depth
      // is unusual.
      return put(file, QByteArray("{\"a\":").repeated(100'000) + "null" + QByteArray(100'000, '}'));
    case Hostility::Fifo:
      if (::mkfifo(name.constData(), 0600) != 0) throw std::runtime_error("cannot plant a pipe");
      return {};
    case Hostility::Folder: QDir().mkpath(file); return {};
    case Hostility::LinkToZero: link("/dev/zero", file); return {};
    case Hostility::LinkAsTmp: put(file, good); link(outside, file + ".tmp"); return {};
    case Hostility::LinkAsBak: put(file, good); link(outside, file + ".bak"); return {};
  }
  return {};
}

QStringList setAsideCopiesOf(const QString& file) {
  const QFileInfo info(file);
  // QDir::System brings in pipes, which a listing of plain files and folders omits; a copy set
  // aside may be one.
  return QDir(info.absolutePath())
      .entryList({info.fileName() + ".damaged-*"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace mp::test
