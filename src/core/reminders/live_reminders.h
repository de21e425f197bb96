#pragma once

#include "core/records/record_ptrs.h"

#include <QList>

namespace mp {

// The reminders of a list that are not in the bin, in list order, skipped as
// they are read. Written out rather than as a standard filter view, which
// clang (used for the fuzz build) cannot compile over a QList.
class LiveReminders {
 public:
  explicit LiveReminders(const QList<ReminderPtr>& all) : _all(all) {}

  class iterator {
   public:
    using Base = QList<ReminderPtr>::const_iterator;
    iterator(Base at, Base end) : _at(at), _end(end) { _skip(); }
    const ReminderPtr& operator*() const { return *_at; }
    iterator& operator++() {
      ++_at;
      _skip();
      return *this;
    }
    bool operator==(const iterator& other) const { return _at == other._at; }

   private:
    void _skip() {
      while (_at != _end && (*_at)->deleted) ++_at;
    }
    Base _at, _end;
  };

  iterator begin() const { return {_all.cbegin(), _all.cend()}; }
  iterator end() const { return {_all.cend(), _all.cend()}; }

 private:
  const QList<ReminderPtr>& _all;
};

}  // namespace mp
