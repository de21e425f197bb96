#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/argb.h"
#include "core/records/checklist_item.h"
#include "core/records/stroke.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace mp {

// A note: text, a checklist and a sketch. Build one with designated fields:
//   Note{.title = t, .body = b, .folder = f}
struct Note {
  QString id = newId();
  QString title;
  QString body;
  QList<ChecklistItem> checklist;
  // The sketch.
  QList<Stroke> strokes;
  // None = the default card colour.
  std::optional<Argb> color;
  bool pinned = false;
  // "All notes" means in no folder of its own.
  QString folder = QStringLiteral("All notes");
  QStringList tags;
  bool archived = false;
  // In the bin.
  bool deleted = false;
  Time createdAt = now();
  // Stamped by touch().
  Time updatedAt = createdAt;

  void touch() { updatedAt = now(); }
  // Blank title and body (after trimming), no checklist items and no strokes.
  bool isEmpty() const;

  static Note fromJson(const Json& json);
  // The same note read straight from the text of one stored element, for the
  // common shape (see scanNestedPlainObject; checklist lines with ids, no
  // sketch); nullopt leaves the text to fromJson, which then decides.
  static std::optional<Note> fromPlainText(std::string_view text);
  // Every key always, none as null.
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const Note&) const = default;
};

}  // namespace mp
