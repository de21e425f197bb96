/*
 * Reads and writes the lists that reminders belong to, and builds the built-in ones. fromJson
 * fills absent fields with the same name, colour and icon as the member defaults, so change both
 * together. extras() cuts its lists out of defaults() by position, which makes the order there
 * part of the contract.
 */
#include "core/records/reminder_list.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

ReminderList ReminderList::fromJson(const Json& json) {
  requireObject(json, "list");
  return ReminderList{
      .id = readRecordId(json),
      .name = readText(json, "name", QStringLiteral("List")),
      .color = readArgb(json, "color", 0xff6c8cff),
      .icon = readText(json, "icon", QStringLiteral("inbox")),
  };
}

Json ReminderList::toJson() const {
  return JsonObjectWriter(4)
      .add("id", jsonText(id))
      .add("name", jsonText(name))
      .add("color", color)
      .add("icon", jsonText(icon))
      .take();
}

std::vector<ReminderList> ReminderList::defaults() {
  // Each row gives id, name, color and icon in member order. The id "inbox" is also the listId a
  // reminder gets by default. A list added after "personal" shifts what extras() returns.
  return {
      {QStringLiteral("inbox"), QStringLiteral("Inbox"), 0xff6c8cff, QStringLiteral("inbox")},
      {QStringLiteral("work"), QStringLiteral("Work / Jobs"), 0xffffa94d, QStringLiteral("work")},
      {QStringLiteral("personal"), QStringLiteral("Personal"), 0xff51cf66, QStringLiteral("person")},
      {QStringLiteral("warranties"), QStringLiteral("Warranties"), 0xff22c3e6, QStringLiteral("shield")},
      {QStringLiteral("followups"), QStringLiteral("Follow-ups"), 0xffb383ff, QStringLiteral("reply")},
      {QStringLiteral("bills"), QStringLiteral("Bills & renewals"), 0xffff8a4c, QStringLiteral("receipt")},
      {QStringLiteral("projects"), QStringLiteral("Projects"), 0xff9775fa, QStringLiteral("rocket")},
      {QStringLiteral("routines"), QStringLiteral("Routines"), 0xff2ec4a6, QStringLiteral("repeat")},
      {QStringLiteral("medications"), QStringLiteral("Medications"), 0xffff6b9a, QStringLiteral("pill")},
  };
}

std::vector<ReminderList> ReminderList::extras() {
  std::vector<ReminderList> all = defaults();
  // Of nine lists, end() - 6 is index 3, so "warranties" to "medications" are copied and the first
  // three left out.
  return {all.end() - 6, all.end()};
}

}  // namespace mp
