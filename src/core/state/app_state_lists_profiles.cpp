#include "core/state/app_state.h"

#include "core/collections/upsert_by_id.h"

#include <algorithm>

namespace mp {

namespace {

const QString kInbox = QStringLiteral("inbox");

}  // namespace

void AppState::upsertList(ReminderListPtr list) {
  upsertById(_data.lists, list);
  _changed(Collection::lists, false);
}

void AppState::deleteList(ReminderListPtr list) {
  const QString id = list->id;
  if (id == kInbox) return;
  _data.lists.removeIf([&](const ReminderListPtr& l) { return l->id == id; });
  // Also those in the bin; only the list changes, not the edit time.
  for (const ReminderPtr& r : _data.reminders)
    if (r->listId == id) r->listId = kInbox;
  _changed(Collection::lists | Collection::reminders, false);
}

ReminderListPtr AppState::listById(const QString& id) const {
  for (const ReminderListPtr& l : _data.lists)
    if (l->id == id) return l;
  return _data.lists.isEmpty() ? nullptr : _data.lists.first();
}

void AppState::upsertProfile(AlertProfilePtr profile) {
  upsertById(_data.profiles, profile);
  _changed(Collection::profiles, false);
}

void AppState::deleteProfile(AlertProfilePtr profile) {
  const QString id = profile->id;
  // The stored profile decides: a copy that lost its flag cannot delete a built-in one.
  const bool builtIn = profile->builtIn || std::any_of(_data.profiles.cbegin(), _data.profiles.cend(), [&](const AlertProfilePtr& p) {
                         return p->id == id && p->builtIn;
                       });
  if (builtIn) return;
  _data.profiles.removeIf([&](const AlertProfilePtr& p) { return p->id == id; });
  _changed(Collection::profiles, false);
}

}  // namespace mp
