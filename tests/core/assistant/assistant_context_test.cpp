// test-zones: Asia/Kolkata America/St_Johns
// The assistant's data context over a state built by its own operations, as
// golden texts; the same wall-clock times in a zone east and one west of UTC.
#include "core/assistant/assistant_context.h"

#include "core/assistant/question_kinds.h"
#include "core/records/calendar_source.h"
#include "core/settings/settings.h"
#include "core/shopping/shopping.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// Line 1 differs by zone only in the whole-hour offset.
QString zoneOffset() {
  const QByteArray zone = qgetenv("TZ");
  if (zone == "Asia/Kolkata") return QStringLiteral("5");
  // St. John's is 3 hours 30 minutes behind UTC in December. The offset is cut towards zero,
  // giving -3, where rounding down would give -4.
  if (zone == "America/St_Johns") return QStringLiteral("-3");
  // Under any other zone the placeholder becomes a question mark, so comparisons against the real
  // offset fail.
  return QStringLiteral("?");
}

// The golden text, or on a mismatch the actual text written next to the build for review.
void expectGolden(const QString& actual, const char* name) {
  QFile file(QStringLiteral(MP_FIXTURES_DIR "/assistant/") + QLatin1String(name));
  // An ASSERT leaves only this helper, so the calling test carries on after a missing file.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  // The placeholder lets one golden file serve both zones.
  const QString expected = QString::fromUtf8(file.readAll()).replace(QStringLiteral("@OFFSET@"), zoneOffset());
  if (actual == expected) return;
  // The written text holds the real offset of this run. Before it replaces a golden file, that
  // number has to become @OFFSET@ again, or the other zone will fail.
  QFile out(QStringLiteral(MP_TEST_BINARY_DIR "/") + QLatin1String(name) + QStringLiteral(".actual"));
  if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
  ADD_FAILURE() << name << " differs; the actual text is in " << out.fileName().toStdString();
}

// Returns the lines under one heading. The heading must match whole, between a blank line before
// it and a line break after it.
QStringList sectionLines(const QString& context, const QString& heading) {
  const qsizetype at = context.indexOf(QStringLiteral("\n\n") + heading + QLatin1Char('\n'));
  // A marker line instead of an empty list, so a missing section names itself when a comparison
  // fails.
  if (at < 0) return {QStringLiteral("<no section>")};
  // Skips the two line breaks before the heading, the heading and the one line break after it.
  const qsizetype from = at + 2 + heading.size() + 1;
  const qsizetype end = context.indexOf(QStringLiteral("\n\n"), from);
  // With no blank line following, the section runs to the end of the text. Otherwise one closing
  // line break is taken along, and the empty part it leaves is skipped.
  return context.mid(from, end < 0 ? -1 : end - from + 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Has to equal the generated heading character for character, since sections are found by plain
// text search.
const QString kHistory =
    QStringLiteral("## History (newest first: done, added, changed, deleted, alerts, emails, phone notifications)");

// Builds the context text from a state with a fixed start time. Tests call seed for a full state
// or work on the nearly empty one that SetUp loads.
class AssistantContextTest : public ::testing::Test {
 protected:
  // 09:00:00 and 250.123 ms: the clock's microseconds show in line 1.
  AssistantContextTest() : f(dayAt(0, 9) + microseconds(250123)) {}

  void SetUp() override {
    // A linked calendar as its last fetch left it; its event's texts come from outside.
    f.putDocument("sources", Json::array({CalendarSource{.id = "local", .name = "Local", .kind = CalendarKind::local}.toJson(),
                                          CalendarSource{.id = "work", .name = "Work", .url = "https://calendar.example.test/w.ics"}.toJson()}));
    // The title holds a line break and a bracketed id, the location a Unicode line separator
    // followed by the digit 2. Printed as they are, they could look like lines or ids of the
    // context itself, so the golden text records how they come out.
    f.putDocument("events", Json::array({CalendarEvent{.id = "uid-1@work", .sourceId = "work", .title = "Standup\n[id:fake]",
                                                       .start = dayAt(1, 9, 30), .end = dayAt(1, 9, 45), .location = "Room\u20282"}
                                             .toJson()}));
    state = &loadUnseeded(f);
  }

  // Fills the state in a fixed order, because history is shown newest first and most of these
  // operations feed the golden texts. Changing the order or a text here means changing the golden
  // files too.
  void seed() {
    // Even numbers get no body and odd ones a short note. Number 31 has a body whose second line
    // reads like a section heading.
    for (int i = 1; i <= 31; ++i)
      state->fireInfo(QStringLiteral("a%1").arg(i), QStringLiteral("Alert %1").arg(i),
                      i == 31 ? QStringLiteral("From the phone\n## Settings") : i % 2 ? QStringLiteral("Note %1").arg(i) : QString());
    // Runs the event loop until all 31 alerts are up, for at most five seconds, so that what
    // follows starts from a settled state. On failure only seed is left, not the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->active().size() == 31; }, 5000));

    // Older history first, so the newest entries are the ones the operations below log.
    for (int i = 1; i <= 420; ++i) state->log(QStringLiteral("phone"), QStringLiteral("Entry %1").arg(i));
    // This detail is 161 characters long and the next one 160, so a length limit between the two
    // shows in the golden text.
    state->log(QStringLiteral("done"), QStringLiteral("Long detail"), {.detail = QString(161, QLatin1Char('d'))});
    state->log(QStringLiteral("done"), QStringLiteral("Exact detail"), {.detail = QString(160, QLatin1Char('e'))});
    // Logged among the newest entries, so if this kind were shown it would fall inside the 400
    // lines checked below.
    state->log(QStringLiteral("cleared"), QStringLiteral("Hidden"), {.ref = QStringLiteral("r:x")});
    // A Windows line break inside a detail, in a section where each entry is one line.
    state->log(QStringLiteral("email"), QStringLiteral("Two lines"), {.detail = QStringLiteral("first\r\nsecond")});

    state->upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{
        .id = "ev-dentist", .title = "Dentist", .start = dayAt(0, 14), .end = dayAt(0, 15), .location = "Main St"}));
    state->upsertEvent(std::make_shared<CalendarEvent>(
        CalendarEvent{.id = "ev-trip", .title = "Trip", .start = dayAt(2, 0), .end = dayAt(3, 0), .allDay = true}));
    // Began a week ago on the same weekday and repeats weekly, so it also falls on today at 08:00.
    state->upsertEvent(std::make_shared<CalendarEvent>(CalendarEvent{.id = "ev-yoga", .title = "Yoga", .start = dayAt(-7, 8),
                                                                     .end = dayAt(-7, 9), .repeat = {.freq = RepeatFreq::weekly}}));

    // Due yesterday and still open. The contact is empty on purpose, to cover a meta entry without
    // a value.
    state->upsertReminder(std::make_shared<Reminder>(Reminder{
        .id = "r-call", .title = "Call Sam", .due = dayAt(-1, 10), .kind = ItemKind::followup,
        .meta = {{"person", "Sam"}, {"channel", "call"}, {"contact", ""}}}));
    state->upsertReminder(std::make_shared<Reminder>(
        Reminder{.id = "r-passport", .title = "Renew passport", .due = dayAt(-1, 0), .allDay = true}));
    // One of the two steps is done, so the project is shown partly finished.
    state->upsertReminder(std::make_shared<Reminder>(Reminder{
        .id = "r-move", .title = "Move house", .notes = "Boxes\nfirst",
        .subtasks = {SubTask{.text = "Book van", .done = true}, SubTask{.text = "Pack books"}}, .pinned = true,
        .kind = ItemKind::project}));
    state->upsertReminder(std::make_shared<Reminder>(Reminder{.id = "r-morning", .title = "Morning routine", .due = dayAt(1, 7),
                                                              .repeat = {.freq = RepeatFreq::daily}, .kind = ItemKind::routine}));
    state->upsertReminder(std::make_shared<Reminder>(Reminder{.id = "r-stamps", .title = "Buy stamps"}));
    const auto taxes = std::make_shared<Reminder>(Reminder{.id = "r-taxes", .title = "File taxes"});
    state->upsertReminder(taxes);
    // Completed through the state rather than by setting the flag, so completion takes its usual
    // path.
    state->completeReminder(taxes);
    // Completed on 9 December at 09:00:00 while the clock starts at 09:00:00.250123 on the 16th,
    // so it is just over seven days old, at the edge of what was done in the last week.
    state->upsertReminder(std::make_shared<Reminder>(
        Reminder{.id = "r-old", .title = "Old chore", .done = true, .completedAt = dayAt(-7, 9)}));
    const auto binned = std::make_shared<Reminder>(Reminder{.id = "r-binned", .title = "Binned"});
    // The reminder has to be in the state before it can be deleted.
    state->upsertReminder(binned);
    state->deleteReminder(binned);

    // 401 characters once the outer spaces and the line break are trimmed.
    state->upsertNote(std::make_shared<Note>(Note{.id = "n-long", .title = "Essay", .body = "  " + QString(401, QLatin1Char('x')) + "\n"}));
    // Has no title, so only the two-line body and the checklist can identify it.
    state->upsertNote(std::make_shared<Note>(Note{
        .id = "n-list", .body = "Packing\nlist", .checklist = {ChecklistItem{.text = "Socks", .done = true}, ChecklistItem{.text = "Hat"}},
        .pinned = true}));
    state->upsertNote(std::make_shared<Note>(Note{.id = "n-archived", .title = "Old", .body = "gone", .archived = true}));
    // A title of spaces and no body: a note with nothing to show.
    state->upsertNote(std::make_shared<Note>(Note{.id = "n-empty", .title = "  "}));

    state->shopping->add(QStringLiteral("2 bread"));
    state->shopping->add(QStringLiteral("milk"));
    state->shopping->add(QStringLiteral("eggs"));
    state->shopping->toggle(state->shopping->find(QStringLiteral("eggs")), true);

    // JSON texts of exactly 80 and of 81 characters.
    state->updateSettings([](Settings& s) {
      // The quotes of a JSON string count too: 78 + 2 = 80, and 79 + 2 = 81 for the next value.
      s.voiceName = QString(78, QLatin1Char('v'));
      s.voiceModelOpenAi = QString(79, QLatin1Char('m'));
    });
  }

  QString context(const QString& question) { return AssistantContext::withoutMail(*state, question); }

  StateFixture f;
  AppState* state = nullptr;
};

TEST_F(AssistantContextTest, GoldenContextOfAFullState) {
  seed();
  expectGolden(context(QStringLiteral("What is on today?")), "context_full.txt");
}

TEST_F(AssistantContextTest, TheThreeSwitchesOffLeaveTheirSectionsOut) {
  seed();
  // Switched off after seeding, so the events and notes are still in the state and only the text
  // may leave them out.
  state->updateSettings([](Settings& s) {
    s.aiIncludeCalendar = false;
    s.aiIncludeNotes = false;
    s.aiIncludeEmail = false;
  });
  // The question is also one about the past, so this text takes the longer history.
  expectGolden(context(QStringLiteral("What did I do yesterday?")), "context_switches_off.txt");
}

TEST_F(AssistantContextTest, AQuestionAboutThePastBringsUpTo400HistoryLines) {
  seed();
  const QString plain = context(QStringLiteral("What is on today?"));
  const QString past = context(QStringLiteral("Yesterday's plans?"));
  // 420 entries were logged, so the limit of 60 decides the count, not the supply.
  EXPECT_EQ(sectionLines(plain, kHistory).size(), 60);
  const QStringList lines = sectionLines(past, kHistory);
  // The 420 phone entries alone exceed 400, so this too measures the limit.
  ASSERT_EQ(lines.size(), 400);
  EXPECT_FALSE(lines.join('\n').contains(QLatin1String("Hidden"))) << "the entries that carry dismissals are not shown";
  // Everything else is the same text.
  const auto cutHistory = [](const QString& text) {
    const qsizetype from = text.indexOf(kHistory);
    // Cuts from the history heading up to the Notes heading, searching from the history on so that
    // the cut cannot run backwards.
    return text.left(from) + text.mid(text.indexOf(QStringLiteral("\n\n## Notes"), from));
  };
  // Nothing changes the state between the two calls, so any difference outside the history comes
  // from the question.
  EXPECT_EQ(cutHistory(plain), cutHistory(past));
}

TEST_F(AssistantContextTest, AnEmptyStateStillHasItsHistoryHeadingAndSettings) {
  // Empty here means without items of its own: SetUp has still loaded the linked calendar.
  const QString text = context(QStringLiteral("hi"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Current local date and time: 2026-12-16T09:00:00.250123 (UTC offset ") +
                              zoneOffset() + QStringLiteral("h).\n")));
  // History and Notes keep their headings with nothing under them, whereas the sections checked
  // next disappear when empty.
  EXPECT_TRUE(text.contains(QStringLiteral("\n\n") + kHistory + QStringLiteral("\n\n## Notes\n\n## Settings")));
  EXPECT_FALSE(text.contains(QLatin1String("## Alerts up right now")));
  EXPECT_FALSE(text.contains(QLatin1String("## Done in the last week")));
  EXPECT_FALSE(text.contains(QLatin1String("## Shopping list"))) << "an empty shopping list has no section";
}

TEST_F(AssistantContextTest, ATickedOnlyShoppingListShowsOnlyTheTrolley) {
  for (const char* name : {"milk", "tea"}) {
    state->shopping->add(QString::fromLatin1(name));
    state->shopping->toggle(state->shopping->find(QString::fromLatin1(name)), true);
    // Gives the two ticks different times. The latest comes first, so tea, ticked second, is
    // listed above milk.
    f.time.advance(seconds(1));
  }
  EXPECT_EQ(sectionLines(context(QStringLiteral("hi")), QStringLiteral("## Shopping list")),
            (QStringList{"- [x] Tea (in the trolley)", "- [x] Milk (in the trolley)"}));
}

TEST(QuestionKindsTest, ReadsWhatAQuestionAsksFor) {
  using namespace QuestionKinds;
  struct Case {
    const char* question;
    bool history;
    bool mail;
  };
  // Words count only when whole and in any case: "undone", "mailbox" and "gmail" do not match, but
  // "e-mail" does. The two answers are independent, so one question can ask for both.
  const Case cases[] = {
      {"What did I do?", true, false},           {"Yesterday's plans", true, false},
      {"anything from LAST WEEK", true, false},  {"a week ago", true, false},
      {"history please", true, false},           {"undone items", false, false},
      {"lastweek", false, false},                {"Any new emails?", false, true},
      {"check my inbox", false, true},           {"Mail from Ann", false, true},
      {"mailbox full", false, false},            {"e-mail", false, true},
      {"When did the Email arrive?", true, true}, {"gmail", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asksHistory(QString::fromUtf8(c.question)), c.history) << c.question;
    EXPECT_EQ(asksMail(QString::fromUtf8(c.question)), c.mail) << c.question;
  }
  // With several tags the first one wins, and its own colon stays part of the result.
  EXPECT_EQ(mailTag("[email:acc:12] What is this? [email:acc:13]"), "acc:12");
  EXPECT_EQ(mailTag("[EMAIL:acc:12]"), std::nullopt) << "the tag is case-sensitive";
  // A tag with nothing after the colon counts as no tag.
  EXPECT_EQ(mailTag("[email:]"), std::nullopt);
  EXPECT_EQ(withoutMailTags("[email:acc:12] What is this?"), "What is this?");
  // Removing a tag also takes the spaces around it, so neither a double space nor a trailing one
  // is left.
  EXPECT_EQ(withoutMailTags("Reply to this  [email:acc:12] and [email:b:1]"), "Reply to this and");
}

}  // namespace
