#include "core/narration/narration_service.h"

#include "core/calendar/event_queries.h"
#include "core/format/spoken_time.h"
#include "core/ports/mail_summary.h"
#include "core/reminders/reminder_queries.h"
#include "core/time/clock.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mp {

namespace {

constexpr int kWeekDays = 7;
constexpr int kNextUpDays = 30;
constexpr qsizetype kNowTexts = 2;
constexpr qsizetype kEarlierShown = 3;
constexpr qsizetype kUndatedShown = 3;
constexpr qsizetype kPinnedShown = 3;
constexpr qsizetype kChecklistShown = 5;

QString counted(std::int64_t n, const QString& what) {
  return QString::number(n) + u' ' + what + (n == 1 ? QString() : u"s"_s);
}

QString nowSentence(const QStringList& nowList) {
  if (nowList.isEmpty()) return {};
  return u"Now: "_s + nowList.first(std::min(nowList.size(), kNowTexts)).join(u"; "_s) + u". "_s;
}

QString overdueSentence(const QList<ReminderPtr>& overdue) {
  if (overdue.isEmpty()) return {};
  if (overdue.size() == 1) return u"One overdue: "_s + overdue[0]->title + u'.';
  return QString::number(overdue.size()) + u" overdue, including "_s + overdue[0]->title + u'.';
}

QString capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString NarrationService::_sayTime(Time at) const { return sayTime(at, _data.settings->use24h); }

QList<SpokenItem> NarrationService::_spokenItems(Time from, Time to, QStringList& nowList) const {
  const Settings& s = *_data.settings;
  const QDate fromDate = from.date();
  QList<SpokenItem> items;
  if (s.narrationEvents) {
    for (const EventOccurrence& o : shownOccurrences(_data, from, to)) {
      if (_doneOcc.contains(o.key())) continue;
      const QString& title = o.event.title;
      if (o.event.allDay) {
        if (sameDay(o.start, fromDate) || o.start < from) nowList.append(title + u", all day"_s);
        else items.append({o.start, title + u", all day"_s});
      } else if (o.start > from) {
        items.append({o.start, title});
      } else if (o.end > from) {
        nowList.append(title + u", until "_s + _sayTime(o.end));
      }
    }
  }
  if (s.narrationReminders) {
    // A later day of the week is said as that day, not as today.
    const QString dueOnFromDay = sameDay(now(), fromDate) ? u", due today"_s : u", due that day"_s;
    for (const ReminderPtr& r : ReminderQueries(_data).remindersBetween(from, to)) {
      if (!r->allDay) items.append({*r->due, r->title});
      else if (sameDay(*r->due, fromDate)) nowList.append(r->title + dueOnFromDay);
      else items.append({*r->due, r->title + u", due that day"_s});
    }
    for (const ReminderPtr& r : _data.reminders) {
      if (!r->deleted && !r->done && r->allDay && r->due && *r->due < from && sameDay(*r->due, fromDate))
        nowList.append(r->title + dueOnFromDay);
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const SpokenItem& a, const SpokenItem& b) { return a.at < b.at; });
  return items;
}

QString NarrationService::_undatedBit() const {
  if (!_data.settings->narrationReminders) return {};
  const QList<ReminderPtr> undated = ReminderQueries(_data).undatedTodos();
  if (undated.isEmpty()) return {};
  if (undated.size() == 1) return u" On your to-do list: "_s + undated[0]->title + u'.';
  QStringList titles;
  for (const ReminderPtr& r : undated.first(std::min(undated.size(), kUndatedShown))) titles.append(r->title);
  return u" You have "_s + QString::number(undated.size()) + u" to-dos with no date, including "_s +
         titles.join(u", "_s) + u'.';
}

QString NarrationService::_notesBit() const {
  if (!_data.settings->narrationPinnedNotes) return {};
  QStringList said;
  for (const NotePtr& n : _data.notes) {
    if (n->deleted || !n->pinned || n->archived) continue;
    const QString title = n->title.trimmed();
    QString text = title.isEmpty() ? u"your note"_s : title;
    QStringList open;
    for (const ChecklistItem& item : n->checklist) {
      if (!item.done && !item.text.trimmed().isEmpty()) open.append(item.text.trimmed());
    }
    if (!open.isEmpty()) text += u": "_s + open.first(std::min(open.size(), kChecklistShown)).join(u", "_s);
    said.append(text);
    if (said.size() == kPinnedShown) break;
  }
  if (said.isEmpty()) return {};
  return u" Pinned notes: "_s + said.join(u". "_s) + u'.';
}

QString NarrationService::briefingText(Time day) const {
  const Time end = day.addDays(1);
  const qsizetype r = ReminderQueries(_data).remindersBetween(day, end, {.includeOverdue = true}).size();
  const qsizetype e = shownOccurrences(_data, day, end).size();
  return counted(r, u"reminder"_s) + u" and "_s + counted(e, u"event"_s) + u" today"_s;
}

QString NarrationService::narrationText(bool asked, std::optional<NarrationScope> givenScope) const {
  const Settings& s = *_data.settings;
  const NarrationScope scope = givenScope.value_or(s.narrationScope);
  const Time at = now();
  const Time today = at.startOfDay();
  const qsizetype n = std::max<std::int64_t>(s.narrationMaxItems, 1);
  const bool quietWhenEmpty = s.narrationSkipIfEmpty && !asked;
  const QString time = _sayTime(at);

  QList<ReminderPtr> overdue;
  if (s.narrationOverdue && s.narrationReminders) {
    for (const ReminderPtr& r : _data.reminders) {
      if (!r->deleted && !r->done && r->due && !r->allDay && *r->due < at) overdue.append(r);
    }
    std::stable_sort(overdue.begin(), overdue.end(),
                     [](const ReminderPtr& a, const ReminderPtr& b) { return *a->due < *b->due; });
  }
  QStringList nowList;

  if (scope == NarrationScope::week) {
    int total = 0;
    QStringList daySentences;
    for (int i = 0; i < kWeekDays; ++i) {
      const Time day = today.addDays(i);
      QStringList dayNow;
      const QList<SpokenItem> dayItems = _spokenItems(i == 0 ? at : day, day.addDays(1), dayNow);
      QStringList texts;
      for (const SpokenItem& item : dayItems) texts.append(item.text);
      if (i == 0) nowList += dayNow;
      else texts += dayNow;
      if (texts.isEmpty()) continue;

      QString first = texts[0];
      if (!dayItems.isEmpty() && !first.endsWith(u"all day"_s) && !first.endsWith(u"due that day"_s))
        first += u" at "_s + _sayTime(dayItems[0].at);
      const qsizetype k = texts.size();
      const QString what = k == 1 ? first
                                  : QString::number(k) + u" things, starting with "_s + first + u", plus "_s +
                                        QString::number(k - 1) + u" more"_s;
      daySentences.append(capitalised(sayDay(day, at)) + u": "_s + what + u'.');
      total += static_cast<int>(k);
    }
    if (total == 0 && nowList.isEmpty() && overdue.isEmpty()) {
      if (quietWhenEmpty) return {};
      return u"It's "_s + time + u". Your week ahead is clear."_s;
    }
    QString text = u"It's "_s + time + u". This week you have "_s + counted(total, u"thing"_s) + u" coming up. "_s;
    text += nowSentence(nowList);
    text += daySentences.first(std::min<qsizetype>(daySentences.size(), n + 2)).join(u' ') + u' ';
    text += overdueSentence(overdue);
    return text.trimmed();
  }

  const bool soon = scope == NarrationScope::soon;
  const Time end = soon ? at + hours(std::max<std::int64_t>(s.narrationSoonHours, 1)) : today.addDays(1);
  const QList<SpokenItem> items = _spokenItems(at, end, nowList);
  const QString soonHours = counted(s.narrationSoonHours, u"hour"_s);

  const auto nextUp = [&]() -> QString {
    const QList<UpcomingItem> next = upcomingItems(_data, _doneOcc, end, kNextUpDays, 1);
    if (next.isEmpty()) return {};
    QString said = u" Next up: "_s + next[0].title + u", "_s + sayDay(next[0].at, at);
    if (!next[0].allDay) said += u" at "_s + _sayTime(next[0].at);
    return said + u'.';
  };
  const auto earlier = [&]() -> QString {
    if (soon || !asked || !s.narrationEvents) return {};
    QStringList said;
    for (const EventOccurrence& o : shownOccurrences(_data, today, at)) {
      if (o.event.allDay || o.end >= at) continue;
      said.append(o.event.title + u" at "_s + _sayTime(o.start));
      if (said.size() == kEarlierShown) break;
    }
    if (said.isEmpty()) return {};
    return u" Earlier today: "_s + said.join(u", "_s) + u'.';
  };

  const bool undatedToSay = s.narrationReminders && !ReminderQueries(_data).undatedTodos().isEmpty();
  if (items.isEmpty() && nowList.isEmpty() && overdue.isEmpty() && !undatedToSay) {
    if (quietWhenEmpty) return {};
    if (soon) return (u"It's "_s + time + u". Nothing coming up in the next "_s + soonHours + u'.' + nextUp()).trimmed();
    return (u"It's "_s + time + u". You're all clear for the rest of today."_s + earlier() + nextUp() + _undatedBit() +
            _notesBit())
        .trimmed();
  }

  QString text = u"It's "_s + time + u". "_s;
  if (!items.isEmpty()) {
    text += soon ? counted(items.size(), u"thing"_s) + u" coming up in the next "_s + soonHours + u". "_s
                 : u"You have "_s + counted(items.size(), u"thing"_s) + u" left today. "_s;
  }
  text += nowSentence(nowList);
  const QDate todayDate = at.date();
  for (qsizetype i = 0; i < std::min(items.size(), n); ++i) {
    const SpokenItem& item = items[i];
    const QString dayPart = sameDay(item.at, todayDate) ? QString() : u' ' + sayDay(item.at, at);
    if (i == 0)
      text += u"Next, "_s + item.text + u" at "_s + _sayTime(item.at) + dayPart + u", "_s + sayIn(item.at - at) + u". "_s;
    else
      text += u"Then "_s + item.text + u" at "_s + _sayTime(item.at) + dayPart + u". "_s;
  }
  if (items.size() > n) text += u"And "_s + QString::number(items.size() - n) + u" more. "_s;
  text += overdueSentence(overdue);
  if (items.isEmpty()) text += nextUp();
  text += earlier() + _undatedBit() + _notesBit();
  if (s.narrationEmails && _ports.mail) {
    const std::optional<QString> mail = _ports.mail->unreadSentence();
    if (mail && !mail->isEmpty()) text += u' ' + *mail;
  }
  return text.trimmed();
}

}  // namespace mp
