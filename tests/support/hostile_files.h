#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace mp::test {

// What a damaged disk, a synced device, a restore or another program can
// leave where a stored document should be.
enum class Hostility {
  WrongShape,   // a list where an object belongs, or the other way round
  Truncated,    // cut off halfway
  InvalidUtf8,  // a byte that is no UTF-8 inside a text
  NaN,          // a number JSON does not have
  DeepField,    // a value nested 100,000 deep beside the fields
  DeepTop,      // the whole document nested 100,000 deep, in its own shape
  Fifo,         // a named pipe in its place
  Folder,       // a folder in its place
  LinkToZero,   // a link to /dev/zero in its place
  LinkAsTmp,    // the temporary file's name is a link out of the folder
  LinkAsBak,    // the backup's name is a link out of the folder
};

struct HostileCase {
  const char* name;
  Hostility how;
  // The document cannot be read: it is set aside and its backup used.
  bool setAside;
  // Its records are there after loading (from the document or its backup).
  bool readable;
};

const std::vector<HostileCase>& hostileCases();

// Text nested `depth` lists deep.
QByteArray deepJson(int depth = 100'000);

// Plants `how` at `file`, whose good text is `good`: an object or a list that
// holds the JSON text "MARK" exactly once. A good backup (`good` again) is
// planted beside it, except where the backup's name is the link. Links point
// at `outside`, a file out of the folder. Returns the text planted at `file`
// when it is damaged text, else nothing.
QByteArray plantHostile(Hostility how, const QString& file, const QByteArray& good, const QString& outside);

// The entries of the folder of `file` whose names start with "<file name>.damaged-".
QStringList setAsideCopiesOf(const QString& file);

}  // namespace mp::test
