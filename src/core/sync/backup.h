#pragma once

#include "core/collections/state_data.h"
#include "core/json/json.h"

#include <QString>

#include <map>
#include <string>

namespace mp {

class CalendarSubscriptions;
class ChangeQueue;
class Shopping;

// The backup document: everything kept here but the history and the
// connected services' data, written out and restored.
class Backup {
 public:
  // `unreadable` holds, per stored list, the records that could not be read,
  // written back with their document.
  Backup(StateData& data, ChangeQueue& changes, CalendarSubscriptions& calendars, Shopping& shopping,
         std::map<QString, Json>& unreadable);

  Json exportAll() const;
  // The same document as text indented by `indent` spaces per level (as
  // dumpPretty writes it), made record by record: the tree of a large backup
  // is never held whole, which costs more than the text itself.
  std::string exportText(int indent) const;
  // Replaces the data with a backup document's. Reads every part first and
  // throws JsonFormatError, changing nothing, when one is of the wrong type.
  // Keeps this computer's `syncServer` and adds back missing built-in lists and
  // profiles. Returns how many records did not read: they are kept as they
  // were and written back with their document, not shown.
  int importAll(const Json& document);

 private:
  // Hands each part of the document, in order, to `sink.value(key, json)` or,
  // for a list of records, `sink.list(key, records, wanted)`.
  template <class Sink>
  void writeParts(Sink& sink) const;

  StateData& _data;
  ChangeQueue& _changes;
  CalendarSubscriptions& _calendars;
  Shopping& _shopping;
  std::map<QString, Json>& _unreadable;
};

}  // namespace mp
