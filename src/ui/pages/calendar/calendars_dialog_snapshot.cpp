/*
 * Turns calendar state and typed input into plain values for the calendars dialog, with no widgets
 * involved. The view calls calendarSourceRows() on every refresh and compares the new rows with
 * those on screen. For an import, importPath() has to run first, because readImportFile() opens
 * the path exactly as given and doesn't expand "~". Failed reads leave as exceptions whose text is
 * shown to the user.
 */
#include "ui/pages/calendar/calendars_dialog_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/state/app_state.h"
#include "ui/theme/item_palette.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace mp {

QList<CalendarSourceRow> calendarSourceRows(const AppState& state, const QSet<QString>& syncing) {
  QHash<QString, int> counts;
  for (const CalendarEventPtr& e : state.events()) ++counts[e->sourceId];
  QList<CalendarSourceRow> rows;
  for (const CalendarSourcePtr& s : state.sources()) {
    CalendarSourceRow row{.id = s->id,
                          .name = s->name,
                          .color = s->color,
                          .alerts = s->alerts,
                          .enabled = s->enabled,
                          .linked = s->kind == CalendarKind::ics,
                          .syncing = syncing.contains(s->id)};
    // value() gives 0 for a calendar without events and, unlike operator[], adds no entry.
    const QString events = QString::number(counts.value(s->id)) + QStringLiteral(" events");
    if (!row.linked) {
      row.line = QStringLiteral("On this device · ") + events;
    } else if (s->lastError) {
      row.line = QStringLiteral("⚠ ") + *s->lastError;
      row.lineIsError = true;
    } else if (!s->lastSync) {
      row.line = QStringLiteral("Not synced yet");
    } else {
      row.line = QStringLiteral("Synced ") + fmtRelative(*s->lastSync) + QStringLiteral(" · ") + events;
    }
    rows.append(row);
  }
  return rows;
}

Argb nextCalendarColor(Argb current) {
  const auto found = std::find(kItemPalette.begin(), kItemPalette.end(), current);
  if (found == kItemPalette.end()) return kItemPalette.front();
  // The modulo wraps the last colour to the first: in a palette of 8, index 7 gives (7 + 1) % 8 =
  // 0.
  return kItemPalette[(std::distance(kItemPalette.begin(), found) + 1) % kItemPalette.size()];
}

CalendarSource newLinkedCalendar(const QString& name, const QString& url, qsizetype sourceCount) {
  const QString trimmed = name.trimmed();
  return CalendarSource{.name = trimmed.isEmpty() ? QStringLiteral("New calendar") : trimmed,
                        .kind = CalendarKind::ics,
                        .url = url.trimmed(),
                        .color = kItemPalette[static_cast<std::size_t>(sourceCount) % kItemPalette.size()]};
}

QString importPath(const QString& typed, const QString& home) {
  QString path = typed.trimmed();
  path.remove(QLatin1Char('"'));
  // Trimmed again because removing the quotes can expose spaces that were inside them.
  path = path.trimmed();
  if (path.startsWith(QStringLiteral("file://"))) {
    const QUrl url(path);
    if (url.isLocalFile()) return url.toLocalFile();
  }
  if (path == u"~") return home;
  // mid(1) keeps the slash: "~/a.ics" with home "/home/me" gives "/home/me/a.ics". A form such as
  // "~bob/a.ics" passes through unchanged.
  if (path.startsWith(QStringLiteral("~/"))) return home + path.mid(1);
  return path;
}

QString readImportFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw std::runtime_error("There is no file at that path.");
  if (!info.isFile()) throw std::runtime_error("That is not a file.");
  if (info.size() > kMaxImportBytes) throw std::runtime_error("The file is larger than 50 MB.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The file can't be read.");
  // Read one byte past the cap: a file that grew since it was looked at is refused too.
  const QByteArray bytes = file.read(kMaxImportBytes + 1);
  if (bytes.size() > kMaxImportBytes) throw std::runtime_error("The file is larger than 50 MB.");
  // Stateless makes a multi-byte character cut off at the end of the data count as an error.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding happens in the conversion to QString, so hasError() means something only after
  // this line.
  QString text = decode(bytes);
  if (decode.hasError()) throw std::runtime_error("The file is not UTF-8 text.");
  return text;
}

}  // namespace mp
