/*
 * Splits an assistant's reply into the text to show and a list of typed actions. The fenced block
 * is cut out, parsed as JSON, and each object in it is read through small helpers that mostly
 * treat a null member like a missing one. The keys that were given are recorded too, so that
 * whoever applies an action can tell a value left out from one that was emptied.
 */
#include "core/assistant/ai_action.h"

#include "core/json/json_values.h"

#include <QRegularExpression>
#include <QDateTime>

namespace mp {

namespace {

bool present(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it != json.end() && !it->is_null();
}

QString textOf(const Json& json, const char* key) { return present(json, key) ? jsonTextForm(json.at(key)) : QString(); }

std::optional<QString> optionalText(const Json& json, const char* key) {
  if (!present(json, key)) return std::nullopt;
  return jsonTextForm(json.at(key));
}

// A time that is there but cannot be read also gives none; it does not fail the action.
std::optional<Time> timeOf(const Json& json, const char* key) {
  if (!present(json, key)) return std::nullopt;
  return readIsoTime(jsonTextForm(json.at(key)));
}

// Only a real boolean counts: the text "true" or the number 1 leaves the flag unset.
std::optional<bool> flagOf(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

}  // namespace

std::optional<Time> readIsoTime(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
  const auto m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The pattern checks digits, not the calendar: "2025-02-30" matches it and is turned away here.
  if (!date.isValid()) return std::nullopt;
  int ms = 0;
  // The fraction is cut or padded to three digits, never rounded: "5" is 500 ms and "1239" is 123
  // ms.
  if (m.hasCaptured(7)) ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
  const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0, m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                   m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
  if (!time.isValid()) return std::nullopt;
  // Without a zone the text means local time. A date alone always ends here, since the pattern
  // allows a zone only after a time.
  if (!m.hasCaptured(8)) return Time::fromLocal(date, time);
  int offsetSeconds = 0;
  const QString zone = m.captured(8);
  if (zone != u"Z") {
    // "+02:30" becomes "+0230", which gives 2 hours and 30 minutes, so 9000 seconds; with a minus
    // it is -9000.
    const QString digits = QString(zone).remove(QLatin1Char(':'));
    const int hours = digits.mid(1, 2).toInt(), minutes = digits.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59) return std::nullopt;
    offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
  }
  const QDateTime instant(date, time, Qt::OffsetFromUTC, offsetSeconds);
  const std::int64_t msSinceEpoch = instant.toMSecsSinceEpoch();
  if (!instant.isValid() || !Time::msInRange(msSinceEpoch)) return std::nullopt;
  return Time::fromMs(msSinceEpoch);
}

AiAction AiAction::fromJson(const Json& json) {
  AiAction action;
  if (present(json, "type")) action.type = jsonTextForm(json.at("type"));
  action.title = textOf(json, "title").trimmed();
  action.due = timeOf(json, "due");
  if (present(json, "kind")) {
    if (!json.at("kind").is_string()) throw JsonFormatError("\"kind\" is not a text");
    action.kind = fromUtf8(json.at("kind").get_ref<const std::string&>());
  }
  action.notes = textOf(json, "notes");
  if (present(json, "meta")) {
    if (!json.at("meta").is_object()) throw JsonFormatError("\"meta\" is not an object");
    action.meta = MetaMap::fromJson(json.at("meta"));
  }
  // A null "steps" falls through to "items"; any other "steps" wins, even when both are there.
  const char* stepsKey = present(json, "steps") ? "steps" : "items";
  if (present(json, stepsKey)) {
    const Json& steps = json.at(stepsKey);
    if (!steps.is_array()) throw JsonFormatError("the steps are not a list");
    for (const auto& step : steps) {
      const QString text = jsonTextForm(step).trimmed();
      if (!text.isEmpty()) action.steps.append(text);
    }
  }
  action.id = optionalText(json, "id");
  action.key = optionalText(json, "key");
  // Unlike the other members a null is kept here: it gives a JSON null, while a missing "value"
  // gives none.
  if (const auto it = json.find("value"); it != json.end()) action.value = *it;
  action.end = timeOf(json, "end");
  action.location = optionalText(json, "location");
  action.allDay = flagOf(json, "allDay");
  action.pinned = flagOf(json, "pinned");
  // `due` is empty both when the key is missing and when it is blank, and this flag separates the
  // two. A text that is neither blank nor a readable time sets no due and clears none.
  if (const auto it = json.find("due"); it != json.end())
    action.clearDue = it->is_null() || (it->is_string() && jsonTextForm(*it).trimmed().isEmpty());
  for (const auto& [name, _] : json.items()) action.keys.insert(fromUtf8(name));
  action.repeat = optionalText(json, "repeat");
  return action;
}

std::pair<QString, QList<AiAction>> AiAction::split(const QString& reply) {
  static const QRegularExpression block(QStringLiteral(R"(```actions\s*([\s\S]*?)```)"));
  // The match is the shortest one, up to the next closing fence, and only the first block is
  // taken; a later one stays in the visible text.
  const auto m = block.match(reply);
  if (!m.hasMatch()) return {reply, {}};
  // The block is cut out before it is parsed, so the raw JSON stays hidden also when it turns out
  // unreadable.
  const QString visible = (reply.left(m.capturedStart()) + reply.mid(m.capturedEnd())).trimmed();
  const Json list = parseJson(toUtf8(m.captured(1).trimmed()));
  if (!list.is_array()) return {visible, {}};
  QList<AiAction> actions;
  // One object that fails to read discards the whole list, so a proposal is not offered in part.
  // Elements that are not objects are merely passed over.
  try {
    for (const auto& element : list) {
      if (!element.is_object()) continue;
      AiAction action = fromJson(element);
      // These types create something that is shown by its title. An object without a type counts
      // as a reminder, so it needs one too.
      const bool needsTitle = action.type == u"reminder" || action.type == u"note" || action.type == u"event";
      if (needsTitle && action.title.isEmpty()) continue;
      actions.append(std::move(action));
    }
  } catch (const JsonFormatError&) {
    return {visible, {}};
  }
  return {visible, actions};
}

}  // namespace mp
