#pragma once

#include "core/json/json.h"
#include "core/records/meta_map.h"
#include "core/time/time.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace mp {

// One change the assistant proposes, read from one object of the "actions"
// block that ends its reply.
struct AiAction {
  QString type = QStringLiteral("reminder");
  QString title;
  std::optional<Time> due;
  std::optional<QString> kind;
  QString notes;
  MetaMap meta;
  QStringList steps;
  std::optional<QString> id;
  std::optional<QString> key;
  std::optional<Json> value;
  std::optional<Time> end;
  std::optional<QString> location;
  std::optional<bool> allDay;
  std::optional<bool> pinned;
  bool clearDue = false;  // "due" given as null or blank
  QSet<QString> keys;     // every key the object had
  std::optional<QString> repeat;

  // Throws JsonFormatError when "kind" is not a text, "meta" not an object or
  // "steps"/"items" not a list.
  static AiAction fromJson(const Json& json);

  // The reply's visible text and its actions (none when the block is missing or unreadable).
  static std::pair<QString, QList<AiAction>> split(const QString& reply);
};

// An ISO-8601 date ("2025-05-01", midnight) or date and time joined by "T" or a
// blank, seconds and fraction optional, with an optional "Z" or ±HH:MM/±HHMM;
// none for anything else.
std::optional<Time> readIsoTime(const QString& text);

}  // namespace mp
