/*
 * Works out what the note editor shows and what its menus mean, as plain functions without widgets
 * or stored state. The editor passes in a note or a mode and lays out the result; menu keys made
 * here come back to it as the user's choice.
 */
#include "ui/pages/notes/note_editor_snapshot.h"

#include "core/format/date_time_format.h"
#include "ui/pages/notes/note_paper.h"

namespace mp {

namespace {
constexpr QChar kItemBreak(0x2028);
}  // namespace

Time startOfNextHour(Time now) {
  // Cuts to the full hour first and adds the hour as a duration, so the date rolls over by itself;
  // an hour of 24 would be no valid QTime. Exactly 14:00 gives 15:00, not 14:00.
  const QDateTime local = now.local();
  return Time::fromLocal(local.date(), QTime(local.time().hour(), 0)) + hours(1);
}

Reminder noteReminder(const Note& note, Time now) {
  return Reminder{.title = note.title.isEmpty() ? QStringLiteral("Note reminder") : note.title,
                  .notes = note.body,
                  .due = startOfNextHour(now)};
}

DictatedInto dictatedInto(const QString& body, const QString& phrase) {
  DictatedInto out{.body = body, .items = {}};
  // With the body "Buy milk", the phrase "and eggs", break, "bread" gives the body "Buy milk and
  // eggs" and the item "bread". A phrase that begins with the break has an empty first part and
  // leaves the body as it was.
  const QStringList parts = phrase.split(kItemBreak);
  const QString first = parts.value(0).trimmed();
  if (!first.isEmpty()) {
    if (!out.body.isEmpty() && !out.body.endsWith(QLatin1Char('\n'))) out.body += QLatin1Char(' ');
    out.body += first;
  }
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString item = parts[i].trimmed();
    if (!item.isEmpty()) out.items << item;
  }
  return out;
}

QString noteEditedLine(const Note& note) {
  return QStringLiteral("Edited %1 · %2").arg(fmtRelative(note.updatedAt), note.folder);
}

NoteToolbar noteToolbar(const Note& note, bool dictating, bool drawing) {
  return {.dictateTip = dictating ? QStringLiteral("Stop dictating") : QStringLiteral("Dictate (speak your note)"),
          .dictating = dictating,
          .pinned = note.pinned,
          .pinTip = note.pinned ? QStringLiteral("Unpin from widget") : QStringLiteral("Pin to widget"),
          .drawTip = drawing ? QStringLiteral("Stop drawing") : QStringLiteral("Draw")};
}

QList<MenuEntry> noteColourMenu(bool dark) {
  // The keys carry the paper's dark value in both themes, and only the swatch follows `dark`, so a
  // choice is stored alike whichever theme is on.
  QList<MenuEntry> entries{{.key = QStringLiteral("0"), .label = QStringLiteral("Default")}};
  for (const NotePaper& p : notePapers())
    entries.append({.key = QString::number(p.dark), .label = QString::fromLatin1(p.name), .swatch = paperColour(p.dark, dark)});
  return entries;
}

std::optional<Argb> noteColourOfKey(const QString& key) {
  bool ok = false;
  const Argb value = key.toUInt(&ok);
  // A key that is no number is treated like "0", so zero can't be stored as a colour.
  if (!ok || value == 0) return std::nullopt;
  return value;
}

// NoteEditor::openMoreMenu compares these keys as literal strings; a key renamed here must be
// renamed there too, or its entry does nothing.
QList<MenuEntry> noteMoreMenu(const Note& note) {
  return {{.key = QStringLiteral("folder"), .label = QStringLiteral("Move to folder…"), .icon = QStringLiteral("drive_file_move")},
          {.key = QStringLiteral("remind"), .label = QStringLiteral("Remind me about this"), .icon = QStringLiteral("alarm_add")},
          {.key = QStringLiteral("archive"),
           .label = note.archived ? QStringLiteral("Unarchive") : QStringLiteral("Archive"),
           .icon = note.archived ? QStringLiteral("unarchive") : QStringLiteral("archive")},
          {.key = QStringLiteral("delete"), .label = QStringLiteral("Delete"), .icon = QStringLiteral("delete"), .destructive = true}};
}

}  // namespace mp
