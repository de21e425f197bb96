#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <QString>

#include <optional>
#include <string_view>

namespace mp {

// One line of the activity history; never changed once made. Build one with
// designated fields (kind and title given, the rest optional):
//   HistoryEntry{.kind = u"done"_s, .title = r.title, .ref = r.id, .device = deviceName}
struct HistoryEntry {
  // The present time in base 36 and a random part (see newHistoryId).
  QString id = newHistoryId(now());
  Time at = now();
  QString kind;
  QString title;
  QString detail;
  // What the entry is about: an item id, an alert reference or an alert key.
  std::optional<QString> ref;
  QString device;

  // Lenient on texts (any value becomes its text form), but an "at" that is
  // not a number or a "ref" that is not text throws JsonFormatError, so the
  // caller drops that one entry.
  static HistoryEntry fromJson(const Json& json);
  // The same entry read straight from the text of one stored element, for the
  // common shape (see scanPlainObject); nullopt leaves the text to fromJson,
  // which then decides, so both always agree.
  static std::optional<HistoryEntry> fromPlainText(std::string_view text);
  // "id", "at", "kind", "title" always; "detail", "ref", "device" only when set.
  Json toJson() const;

  bool operator==(const HistoryEntry&) const = default;
};

// The vocabulary of history kinds.
struct HistoryKinds {
  // The display label of a kind; "Activity" for kinds it does not know.
  static QString verb(const QString& kind);
  // False only for "cleared", which carries alert dismissals between devices.
  static bool shown(const QString& kind) { return kind != QLatin1String("cleared"); }
};

}  // namespace mp
