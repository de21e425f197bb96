#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"

#include <QString>

namespace mp {

// What answering and planning alerts need of the items they are about, served
// by the services that own those items, so the alerts depend on none of them.
class AlertedItems {
 public:
  virtual ~AlertedItems() = default;

  // Completes what a reminder's alert was about: a medication's dose is taken,
  // any other reminder is done.
  virtual void completeItem(ReminderPtr reminder) = 0;
  // Stores a reminder an answer moved, unlogged: saves, notifies, re-plans.
  virtual void saveItem(ReminderPtr reminder) = 0;
  // The daily briefing's subtitle for the day starting at the local midnight `day`.
  virtual QString briefingText(Time day) const = 0;
};

}  // namespace mp
