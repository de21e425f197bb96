#pragma once

#include "core/records/note.h"
#include "core/records/reminder.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mp {

// "Remind me about this": a reminder with the note's title ("Note reminder"
// when it has none) and its body, due at the start of the next local hour.
Reminder noteReminder(const Note& note, Time now);
// The present local hour plus one, minutes and seconds zero: 23:30 gives midnight.
Time startOfNextHour(Time now);

// A finished dictated phrase laid into the note: its first part joins the
// body, after one blank unless the body is empty or ends a line; each further
// part (after a spoken "new item", U+2028) becomes a checklist item. Parts are
// trimmed and empty ones skipped.
struct DictatedInto {
  QString body;
  QStringList items;
};
DictatedInto dictatedInto(const QString& body, const QString& phrase);

// "Edited 5 min ago · Work", the folder named also when it is "All notes".
QString noteEditedLine(const Note& note);

// The toolbar's look for the note and the editor's modes.
struct NoteToolbar {
  QString dictateTip;
  bool dictating = false;
  bool pinned = false;
  QString pinTip;
  QString drawTip;
};
NoteToolbar noteToolbar(const Note& note, bool dictating, bool drawing);

// The colour menu: "Default" (key "0"), then each paper by name with its
// stored value as the key and a swatch of its paper in this theme.
QList<MenuEntry> noteColourMenu(bool dark);
// The colour a key of that menu stores: none for "0".
std::optional<Argb> noteColourOfKey(const QString& key);
// "folder", "remind", "archive" (labelled "Unarchive" while archived), "delete".
QList<MenuEntry> noteMoreMenu(const Note& note);

}  // namespace mp
