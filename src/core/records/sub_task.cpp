/*
 * Turns a step record into JSON and back. Reading has two routes: a quick scan of plain text,
 * which gives up with nullopt on whatever it can't take, and the full JSON tree. Writing goes
 * through one field list that serves both writers.
 */
#include "core/records/sub_task.h"

#include "core/json/json_read.h"
#include "core/records/record_id.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"

namespace mp {

SubTask SubTask::fromJson(const Json& json) {
  requireObject(json, "step");
  return SubTask{
      .id = readRecordId(json),
      .text = readText(json, "text"),
      .done = readFlag(json, "done", false),
  };
}

std::optional<SubTask> SubTask::fromPlainText(std::string_view text) {
  SubTask step{.id = QString()};
  bool hasId = false;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    const bool null = v.kind == PlainValue::Kind::null;
    if (key == "id") {
      // A null id counts as missing, so the scan ends in nullopt.
      hasId = !null;
      return null || plain_fields::text(v, step.id);
    }
    if (key == "text") {
      if (null) step.text.clear();
      return null || plain_fields::text(v, step.text);
    }
    if (key == "done") {
      // Reset first, so that a null leaves the step open.
      step.done = false;
      return null || plain_fields::flag(v, step.done);
    }
    return true;
  });
  if (!plain || !hasId) return std::nullopt;
  return step;
}

template <class Fields>
void SubTask::writeFields(Fields& fields) const {
  fields.field("id", id).field("text", text).field("done", done);
}

// The template's body is in this file, so other files can link only to the writers named here.
template void SubTask::writeFields(JsonObjectWriter&) const;
template void SubTask::writeFields(CompactObjectWriter&) const;

Json SubTask::toJson() const { return jsonObjectOf(*this, 3); }

}  // namespace mp
