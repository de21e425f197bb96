#pragma once

#include "core/collections/state_data.h"
#include "core/json/json.h"

#include <QString>

#include <map>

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
  // Replaces the data with a backup document's. Reads every part first and
  // throws JsonFormatError, changing nothing, when one is of the wrong type.
  // Keeps this computer's `syncServer` and adds back missing built-in lists and
  // profiles. Returns how many records did not read: they are kept as they
  // were and written back with their document, not shown.
  int importAll(const Json& document);

 private:
  StateData& _data;
  ChangeQueue& _changes;
  CalendarSubscriptions& _calendars;
  Shopping& _shopping;
  std::map<QString, Json>& _unreadable;
};

}  // namespace mp
