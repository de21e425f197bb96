/*
 * Turns the user's records into headed text sections for the AI model. build() first runs
 * withoutMail(), which passes one Lines buffer through the write functions in a fixed order, then
 * hands the finished text to withMail() when mail is wanted. Only the mail part waits on anything,
 * so the app state is read in full before build() returns its task. Free text such as titles and
 * notes passes through oneLine() on its way in, and ids go out as [id:…] tags that the model can
 * quote back in an action.
 */
#include "core/assistant/assistant_context.h"

#include "core/assistant/local_iso_time.h"
#include "core/assistant/mail_reader.h"
#include "core/assistant/one_line.h"
#include "core/assistant/question_kinds.h"
#include "core/enum_names.h"
#include "core/records/calendar_event.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"

#include <QStringList>

#include <algorithm>
#include <ranges>
#include <string_view>

namespace mp::AssistantContext {

namespace {

// Lines, each ended by a line break; a heading begins with one more, so an
// empty line stands before it.
class Lines {
 public:
  // Does not flatten the text itself: callers run outside text through oneLine() first, or a break
  // inside it would start a line of its own.
  void line(const QString& text) {
    _text += text;
    _text += QLatin1Char('\n');
  }
  void heading(const QString& text) { line(QLatin1Char('\n') + text); }
  // Moves the text out, so this is the last call made on the object.
  QString take() { return std::move(_text); }

 private:
  QString _text;
};

// The instructions tell the model to take ids from this exact [id:…] form, so the two must change
// together.
QString idTag(const QString& id) { return QStringLiteral(" [id:") + oneLine(id) + QLatin1Char(']'); }

void writeAlerts(Lines& out, const AppState& state) {
  if (state.active().isEmpty()) return;
  out.heading(QStringLiteral("## Alerts up right now"));
  // first(n) requires n to be within the list, hence the min: 3 alerts give first(3), 50 give
  // first(30).
  for (const auto& active : state.active().first(std::min(state.active().size(), kAlerts))) {
    const PlannedAlert& a = active->alert;
    QString line = QStringLiteral("- ") + oneLine(a.title);
    if (!a.subtitle.isEmpty()) line += QStringLiteral(": ") + oneLine(a.subtitle);
    out.line(line);
  }
}

void writeEvents(Lines& out, const AppState& state, Time at) {
  out.heading(QStringLiteral("## Calendar events (yesterday to 3 weeks ahead)"));
  const Time from = at.startOfDay() - hours(24);
  // 1,900,800 seconds are 22 days of 86,400 seconds, counted from 24 hours before today's
  // midnight, so yesterday takes up the first of them.
  const QList<EventOccurrence> found = state.occurrences(from, from + seconds(1900800));
  for (const EventOccurrence& o : found.first(std::min(found.size(), kOccurrences))) {
    const CalendarEvent& e = o.event;
    // An all-day event keeps just the date, the first 10 characters: "2026-12-16" from
    // "2026-12-16T00:00:00.000".
    const QString when = e.allDay ? localIso(o.start).left(10) + QStringLiteral(" (all day)")
                                  : localIso(o.start) + QStringLiteral(" to ") + localIso(o.end);
    QString line = QStringLiteral("- ") + when + QStringLiteral(": ") + oneLine(e.title);
    if (!e.location.isEmpty()) line += QStringLiteral(" @ ") + oneLine(e.location);
    if (e.repeat.freq != RepeatFreq::none) line += QStringLiteral(" (repeats)");
    line += idTag(e.id);
    // The instructions tell the model not to change events of linked calendars, and this mark is
    // how it recognises them.
    if (e.sourceId != u"local") line += QStringLiteral(" (linked calendar, read-only)");
    out.line(line);
  }
}

// Builds the whole reminder as one line, leaving out the parts it has no value for. The id follows
// the title directly, before the longer free text, and two steps come out as "Steps: [x] Book, [ ]
// Pay".
QString reminderLine(const Reminder& r) {
  const std::string_view kind = enumName(r.kind);
  QString line = QStringLiteral("- [") + QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())) +
                 QStringLiteral("] ") + oneLine(r.title) + idTag(r.id);
  if (r.due)
    line += QStringLiteral(" (due ") + localIso(*r.due) + (r.allDay ? QStringLiteral(", all day") : QString()) +
            QLatin1Char(')');
  if (r.isOverdue()) line += QStringLiteral(" OVERDUE");
  if (r.pinned) line += QStringLiteral(" (pinned)");
  if (r.repeat.freq != RepeatFreq::none) line += QStringLiteral(" (repeats: ") + r.repeat.describe() + QLatin1Char(')');
  QStringList meta;
  for (const auto& [key, value] : r.meta)
    if (!value.isEmpty()) meta.append(oneLine(key) + QStringLiteral(": ") + oneLine(value));
  if (!meta.isEmpty()) line += QStringLiteral(" {") + meta.join(QStringLiteral("; ")) + QLatin1Char('}');
  if (!r.notes.isEmpty()) line += QStringLiteral(" Notes: ") + oneLine(r.notes);
  if (!r.subtasks.isEmpty()) {
    QStringList steps;
    for (const SubTask& s : r.subtasks)
      steps.append((s.done ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + oneLine(s.text));
    line += QStringLiteral(" Steps: ") + steps.join(QStringLiteral(", "));
  }
  return line;
}

// Makes two passes over the same list: open items first, then those finished lately. Deleted, done
// or too old entries are skipped without using up either cap.
void writeReminders(Lines& out, const AppState& state, Time at) {
  out.heading(QStringLiteral("## Reminders, projects and things to do"));
  qsizetype open = 0;
  for (const ReminderPtr& r : state.reminders()) {
    if (open == kReminders) break;
    if (r->deleted || r->done) continue;
    out.line(reminderLine(*r));
    ++open;
  }

  QStringList done;
  for (const ReminderPtr& r : state.reminders()) {
    if (done.size() == kDoneItems) break;
    // An item completed exactly 7 days ago is already out, and a done item without a completion
    // time cannot be dated, so it is left out too.
    if (r->deleted || !r->done || !r->completedAt || at - *r->completedAt >= days(7)) continue;
    done.append(QStringLiteral("- ") + oneLine(r->title) + idTag(r->id));
  }
  // The lines are collected before the heading is written, so that a week with nothing done leaves
  // no empty section.
  if (done.isEmpty()) return;
  out.heading(QStringLiteral("## Done in the last week"));
  for (const QString& line : done) out.line(line);
}

// The cap counts written lines, not entries looked at: kinds that HistoryKinds hides do not use it
// up. The order is that of the state's list.
void writeHistory(Lines& out, const AppState& state, qsizetype cap) {
  out.heading(QStringLiteral("## History (newest first: done, added, changed, deleted, alerts, emails, phone notifications)"));
  qsizetype written = 0;
  for (const HistoryEntryPtr& h : state.history()) {
    if (written == cap) break;
    if (!HistoryKinds::shown(h->kind)) continue;
    // 16 characters keep the time to the minute: "2026-12-16T09:00".
    QString line = QStringLiteral("- ") + localIso(h->at).left(16) + QLatin1Char(' ') + HistoryKinds::verb(h->kind) +
                   QStringLiteral(": ") + oneLine(h->title);
    const QString detail = oneLine(h->detail);
    if (!detail.isEmpty()) line += QStringLiteral(" (") + cutTo(detail, kHistoryDetail) + QLatin1Char(')');
    out.line(line);
    ++written;
  }
}

void writeNotes(Lines& out, const AppState& state) {
  out.heading(QStringLiteral("## Notes"));
  qsizetype written = 0;
  for (const NotePtr& n : state.notes()) {
    if (written == kNotes) break;
    // Skipped notes do not count towards kNotes, so the cap is filled with notes that have
    // something to show.
    if (n->deleted || n->archived || n->isEmpty()) continue;
    QString line = QStringLiteral("- ") + (n->title.isEmpty() ? QStringLiteral("Untitled") : oneLine(n->title)) +
                   idTag(n->id);
    if (n->pinned) line += QStringLiteral(" (pinned)");
    // Trimmed before cutting, so that blank space at the start does not use up the kNoteBody
    // characters.
    line += QStringLiteral(": ") + cutTo(oneLine(n->body.trimmed()), kNoteBody);
    QStringList open;
    // Ticked checklist items are left out and the open ones are not cut, as the body is.
    for (const ChecklistItem& item : n->checklist)
      if (!item.done) open.append(oneLine(item.text));
    if (!open.isEmpty()) line += QStringLiteral(" To do: ") + open.join(QStringLiteral(", "));
    out.line(line);
    ++written;
  }
}

void writeShopping(Lines& out, const Shopping& shopping) {
  // Tests the whole list, so the heading also appears when everything on it is already ticked.
  if (shopping.items().isEmpty()) return;
  out.heading(QStringLiteral("## Shopping list"));
  for (const ShopItemPtr& item : shopping.toGet())
    out.line(QStringLiteral("- [ ] ") + (item->qty.isEmpty() ? QString() : oneLine(item->qty) + QStringLiteral(" x ")) +
             oneLine(item->name));
  const QList<ShopItemPtr> got = shopping.got();
  // Only the ticked items are capped; everything still to get is listed.
  for (const ShopItemPtr& item : got.first(std::min(got.size(), kTickedItems)))
    out.line(QStringLiteral("- [x] ") + oneLine(item->name) + QStringLiteral(" (in the trolley)"));
}

void writeSettings(Lines& out, const Settings& settings) {
  out.heading(QStringLiteral("## Settings (key=value; change with a \"setting\" action, keeping the same type)"));
  // Left out: where this computer syncs to, the AI keys' setup and who may
  // control this computer.
  static const std::string_view kHidden[] = {"syncServer", "aiConfigs", "remoteAllow"};
  const Json document = settings.toJson();
  QStringList pairs;
  std::string text;
  for (auto it = document.begin(); it != document.end(); ++it) {
    // Nested objects are skipped because a setting is shown as one key=value pair.
    if (it.value().is_object() || std::ranges::find(kHidden, std::string_view(it.key())) != std::end(kHidden)) continue;
    text.clear();
    // Compact JSON keeps the type visible: a text value has quotes, a number or true does not. The
    // model needs that to send back a value of the same type.
    dumpCompactTo(it.value(), text);
    const QString value = fromUtf8(text);
    // An overlong value drops the whole pair. Cutting it would show the model a value that is not
    // the real one.
    if (value.size() > kSettingText) continue;
    pairs.append(fromUtf8(it.key()) + QLatin1Char('=') + value);
  }
  out.line(oneLine(pairs.join(QStringLiteral(", "))));
}

// Gives build() a finished task for the case without mail, so callers await both cases alike.
QCoro::Task<QString> ready(QString text) { co_return text; }

// The context with the mail section after `head`.
QCoro::Task<QString> withMail(QString head, MailReader* mail, QString question) {
  // The parameters are held by value in the coroutine, so they outlast the caller's own strings
  // while mail loads.
  auto section = mailSection(mail, std::move(question));
  co_return head + co_await std::move(section);
}

}  // namespace

// The calendar switch covers reminders and history too. Alerts, shopping list and settings are
// written whatever the switches say.
QString withoutMail(const AppState& state, const QString& question) {
  // Read once, so that the stated time, the event window and the 7-day limit all rest on the same
  // moment.
  const Time at = now();
  const Settings& settings = state.settings();
  Lines out;
  // Gives the model the date from which to work out words like "tomorrow". The offset is in whole
  // hours, so +5:30 reads as 5h.
  out.line(QStringLiteral("Current local date and time: ") + localIso(at) + QStringLiteral(" (UTC offset ") +
           QString::number(wholeOffsetHours(at)) + QStringLiteral("h)."));
  writeAlerts(out, state);
  if (settings.aiIncludeCalendar) {
    writeEvents(out, state, at);
    writeReminders(out, state, at);
    writeHistory(out, state, QuestionKinds::asksHistory(question) ? kHistoryAsked : kHistory);
  }
  if (settings.aiIncludeNotes) writeNotes(out, state);
  writeShopping(out, *state.shopping);
  writeSettings(out, settings);
  return out.take();
}

// Not a coroutine itself: `state` and `question` are used only before it returns, so those
// references need not outlive the task. `mail` is still used afterwards.
QCoro::Task<QString> build(const AppState& state, MailReader* mail, const QString& question) {
  QString head = withoutMail(state, question);
  if (!state.settings().aiIncludeEmail || !mail) return ready(std::move(head));
  return withMail(std::move(head), mail, question);
}

QCoro::Task<QString> mailSection(MailReader* mail, QString question) {
  Lines out;
  try {
    // Without an account the section is empty, heading included.
    if (!mail->hasAccounts()) co_return out.take();
    out.heading(QStringLiteral("## Recent email (newest first)"));
    const std::optional<QString> tag = QuestionKinds::mailTag(question);
    const bool asksMail = QuestionKinds::asksMail(question);
    int loaded = 0;
    const QList<EmailItemPtr> messages = mail->messages();
    for (const EmailItemPtr& m : messages.first(std::min(messages.size(), kMessages))) {
      // Written before the text is loaded, so a message whose loading throws still has its header
      // line.
      out.line(QStringLiteral("- ") + localIso(m->date) + QStringLiteral(" from ") + oneLine(m->from) +
               QStringLiteral(" <") + oneLine(m->fromAddress) + QLatin1Char('>') +
               (m->read ? QString() : QStringLiteral(" (unread)")) + QStringLiteral(": ") + oneLine(m->subject));
      // A tagged message always gets its text, even after kMailTexts is reached, but it counts as
      // loaded. With the tagged message first and a question about mail, the next 7 get theirs as
      // well.
      if (!(tag && m->key() == *tag) && !(asksMail && loaded < kMailTexts)) continue;
      auto loading = mail->loadText(m);
      const QString text = co_await std::move(loading);
      ++loaded;
      out.line(QStringLiteral("  Text: ") + cutTo(oneLine(text), kMailText));
    }
  } catch (...) {
    // The section ends where the failure struck; what came before stays.
  }
  co_return out.take();
}

}  // namespace mp::AssistantContext
