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

Json SubTask::toJson() const {
  return JsonObjectWriter(3).add("id", jsonText(id)).add("text", jsonText(text)).add("done", done).take();
}

}  // namespace mp
