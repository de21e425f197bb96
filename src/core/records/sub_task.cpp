#include "core/records/sub_task.h"

#include "core/json/json_read.h"
#include "core/records/record_id.h"
#include "core/json/json_write.h"

namespace mp {

SubTask SubTask::fromJson(const Json& json) {
  requireObject(json, "step");
  return SubTask{
      .id = readRecordId(json),
      .text = readText(json, "text"),
      .done = readFlag(json, "done", false),
  };
}

template <class Fields>
void SubTask::writeFields(Fields& fields) const {
  fields.field("id", id).field("text", text).field("done", done);
}

template void SubTask::writeFields(JsonObjectWriter&) const;
template void SubTask::writeFields(CompactObjectWriter&) const;

Json SubTask::toJson() const { return jsonObjectOf(*this, 3); }

}  // namespace mp
