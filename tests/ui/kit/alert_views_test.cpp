// The alert card, the dismiss-all strip, the quick-add bar and the copy-code
// buttons, driven through their keys on a real state with virtual time.
// test-zones: UTC Europe/Berlin
#include "core/format/date_time_format.h"
#include "support/app_state_internals.h"
#include "core/settings/settings.h"
#include "support/fakes/fake_clipboard.h"
#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/copy_codes.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::internals;

// Gives each test a state on virtual time and a context that points at the presenter, theme and
// clipboard held here. Views built from `ctx` must therefore not outlive the fixture; as locals of
// a test body they go first.
class AlertViews : public testing::Test {
 protected:
  // `f` and `state` are set up in declaration order, since loading needs the finished fixture. The
  // start time is a parameter so that a derived fixture can begin on another day.
  explicit AlertViews(Time start = dayAt(0, 9)) : f(start), state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
    ctx = {.state = &state, .presenter = &presenter, .theme = &theme};
    ctx.services.clipboard = &clipboard;
  }
  // Puts an alert straight at the front of the active list, without waiting for one to fall due.
  // No reminder with that id has to exist. The pointer returned is the one in the list, so a test
  // can still change the alert, for example mark it missed.
  ActiveAlertPtr raise(const QString& id, AlertIntensity intensity = AlertIntensity::standard) {
    auto a = std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("r:") + id, .fireAt = f.time.now(), .refId = id, .title = id,
                  .due = f.time.now()},
        .profile = {.intensity = intensity}});
    internals(state).active().prepend(a);
    return a;
  }

  test::StateFixture f;
  AppState& state;
  test::ScriptedPresenter presenter;
  test::FakeClipboard clipboard;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ViewContext ctx;
};

// The limit is exact: still flashing at 44 seconds, stopped at 45. The clock is virtual, so
// nothing really waits.
TEST_F(AlertViews, LoudCardFlashesUntil45SecondsOfFakeTime) {
  AlertCard card(ctx, raise(QStringLiteral("a"), AlertIntensity::loud));
  card.show();
  EXPECT_TRUE(card.pulsing());
  f.time.advance(seconds(44));
  EXPECT_TRUE(card.pulsing());
  f.time.advance(seconds(1));
  EXPECT_FALSE(card.pulsing());
}

TEST_F(AlertViews, MissedAndStandardCardsNeverFlash) {
  auto missed = raise(QStringLiteral("a"), AlertIntensity::violent);
  // Set before the card is built, so that the card sees a missed alert from the start.
  missed->missed = true;
  AlertCard a(ctx, missed), b(ctx, raise(QStringLiteral("b")));
  a.show();
  b.show();
  EXPECT_FALSE(a.pulsing());
  EXPECT_FALSE(b.pulsing());
  EXPECT_EQ(a.pulse(), 0);
}

TEST_F(AlertViews, ButtonsAnswerTheAlert) {
  auto r = std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Call"), .due = dayAt(0, 9)});
  state.upsertReminder(r);
  auto alert = raise(r->id);
  AlertCard card(ctx, alert);
  // The answer is queued before the click, because the click is what brings up the menu. 1440
  // minutes from 09:00 puts the new due time at 09:00 on the next day.
  presenter.answer(QStringLiteral("1440"));
  card.findChild<QPushButton*>(QStringLiteral("alertSnooze"))->click();
  // Lets the menu's answer reach the card before the results are checked.
  QCoreApplication::processEvents();
  // The presets come first, then the day choices a reminder gets: 1440, 2880 and 10080 minutes.
  EXPECT_EQ(presenter.asked(), QStringList{"menu: 5, 10, 15, 30, 60, 1440, 2880, 10080"});
  EXPECT_FALSE(state.active().contains(alert));
  EXPECT_EQ(reads::reminderById(state, r->id)->due, std::optional<Time>(dayAt(1, 9)));

  // No reminder has the id "x": dismissing needs only the alert itself.
  auto second = raise(QStringLiteral("x"));
  AlertCard other(ctx, second);
  other.findChild<QPushButton*>(QStringLiteral("alertDismiss"))->click();
  EXPECT_FALSE(state.active().contains(second));
}

// The alert is made by hand because raise() sets no kind, and it never enters the active list: the
// card works from the pointer it is given. Each code found gets a button named after it, here
// "copyCode-123456".
TEST_F(AlertViews, BriefingHasNoDoneButtonAndPhoneInfoShowsItsCodes) {
  auto info = std::make_shared<ActiveAlert>(ActiveAlert{
      .alert = {.key = QStringLiteral("i:phone7:0"), .kind = AlertKind::briefing, .refId = QStringLiteral("phone7"),
                .title = QStringLiteral("Bank"), .subtitle = QStringLiteral("Your code is 123456")}});
  AlertCard card(ctx, info);
  EXPECT_TRUE(card.findChild<QPushButton*>(QStringLiteral("alertDone"))->isHidden());
  EXPECT_NE(card.findChild<QPushButton*>(QStringLiteral("copyCode-123456")), nullptr);
  EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("phoneAlertChoices")), nullptr);
}

// raise() edits the list directly, so the test calls refresh() itself before reading the strip.
// One alert keeps it hidden; with three it shows and counts them all. The strip is owned by
// `host`, which deletes it.
TEST_F(AlertViews, DismissAllShowsFromTwoAlerts) {
  QWidget host;
  auto* strip = new DismissAllAlerts(ctx, {}, &host);
  host.show();
  raise(QStringLiteral("a"));
  strip->refresh();
  EXPECT_TRUE(strip->isHidden());
  raise(QStringLiteral("b"));
  raise(QStringLiteral("c"));
  strip->refresh();
  EXPECT_FALSE(strip->isHidden());
  EXPECT_EQ(strip->text(), QStringLiteral("3 alerts waiting"));
  strip->findChild<QPushButton*>(QStringLiteral("dismissAllAlerts"))->click();
  EXPECT_EQ(reads::activeAlertCount(state), 0);
}

// The second press comes at 2 seconds and starts the three seconds anew. At 4 seconds the button
// still says "Copied", though the first press alone would have expired at 3; at 5 it is back to
// "Copy".
TEST_F(AlertViews, CopyShowsCopiedForThreeSecondsFromTheLastPress) {
  CopyCodes codes(theme, &clipboard);
  codes.setText(QStringLiteral("Your code is 123456"));
  auto* button = codes.findChild<CopyButton*>(QStringLiteral("copyCode-123456"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Copy 123456"));
  button->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(clipboard.copied, QStringList{"123456"});
  EXPECT_EQ(button->text(), QStringLiteral("Copied 123456"));
  EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("color: rgba(52,199,123,1.000)")));
  f.time.advance(seconds(2));
  button->click();
  QCoreApplication::processEvents();
  f.time.advance(seconds(2));
  EXPECT_EQ(button->text(), QStringLiteral("Copied 123456"));
  f.time.advance(seconds(1));
  EXPECT_EQ(button->text(), QStringLiteral("Copy 123456"));
}

// The same code twice in a text gives one button. When the clipboard fails, the button must not
// claim success, so both its state and its label stay as before the click.
TEST_F(AlertViews, NoCodesTakeNoSpaceAndAFailingClipboardChangesNothing) {
  QWidget host;
  auto* codes = new CopyCodes(theme, &clipboard, false, false, &host);
  codes->setText(QStringLiteral("See you at lunch"));
  EXPECT_TRUE(codes->isHidden());
  codes->setText(QStringLiteral("Code 4821 and 4821"));
  EXPECT_EQ(codes->codes(), QStringList{"4821"});
  clipboard.fail = true;
  auto* button = codes->findChild<CopyButton*>(QStringLiteral("copyCode-4821"));
  button->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(button->copied());
  EXPECT_EQ(button->text(), QStringLiteral("Copy 4821"));
}

TEST_F(AlertViews, QuickAddPreviewsAndAddsOnEnterKeepingTheFocus) {
  QuickAddBar bar(ctx, {.autofocus = true});
  bar.show();
  // A widget has the focus only inside the active window, so without this the hasFocus() check at
  // the end could not hold.
  QApplication::setActiveWindow(&bar);
  QLineEdit* field = bar.findChild<QLineEdit*>(QStringLiteral("quickAddField"));
  field->setText(QStringLiteral("Pay rent friday 9am !!"));
  // An ASSERT, because the lines below index both pills.
  ASSERT_EQ(bar.pills().size(), 2);
  // Day 0 of the fixture is a Wednesday, so "friday" is day 2.
  EXPECT_EQ(bar.pills()[0].text, fmtDue(dayAt(2, 9), reads::settings(state)));  // Wednesday → Friday
  EXPECT_EQ(bar.pills()[1].text, QStringLiteral("high"));
  EXPECT_EQ(bar.pills()[1].color, std::optional<Argb>(0xFFFF8A4C));
  QTest::keyClick(field, Qt::Key_Return);
  // The words for time and priority are cut from the title, so the new reminder is looked up as
  // "Pay rent". It is expected to be a bill although the text names no kind outright.
  ReminderPtr added;
  for (const ReminderPtr& r : state.reminders())
    if (r->title == QStringLiteral("Pay rent")) added = r;
  ASSERT_TRUE(added);
  EXPECT_EQ(added->kind, ItemKind::bill);
  EXPECT_EQ(field->text(), QString());
  EXPECT_TRUE(bar.pills().isEmpty());
  EXPECT_TRUE(field->hasFocus());
}

// An exclamation mark attached to a word is not a priority, so "wow!" gives no pill. A line of
// blanks has no preview, and submitting it adds nothing and leaves the text in place.
TEST_F(AlertViews, QuickAddWithoutPriorityAndBlankLines) {
  QuickAddBar bar(ctx);
  QLineEdit* field = bar.findChild<QLineEdit*>(QStringLiteral("quickAddField"));
  field->setText(QStringLiteral("wow!"));
  EXPECT_TRUE(bar.pills().isEmpty());
  field->setText(QStringLiteral("   "));
  EXPECT_FALSE(bar.preview());
  const auto before = state.reminders().size();
  bar.submit();
  EXPECT_EQ(state.reminders().size(), before);
  EXPECT_EQ(field->text(), QStringLiteral("   "));
}

// Starts on day 2, a Friday, at 19:00, when both times typed in the test below have already
// passed.
class QuickAddOnFriday : public AlertViews {
 protected:
  QuickAddOnFriday() : AlertViews(dayAt(2, 19)) {}
};

// "friday" typed on a Friday means the next one, day 2 + 7 = 9, not today. "6pm" without a day has
// passed by 19:00, so it moves to 18:00 on day 3, which the pill calls "Tomorrow".
TEST_F(QuickAddOnFriday, SameWeekdayIsAWeekOnAndAPassedTimeIsTomorrow) {
  QuickAddBar bar(ctx);
  QLineEdit* field = bar.findChild<QLineEdit*>(QStringLiteral("quickAddField"));
  field->setText(QStringLiteral("Pay rent friday 9am !!"));
  EXPECT_EQ(bar.preview()->due, std::optional<Time>(dayAt(9, 9)));
  field->setText(QStringLiteral("gym 6pm"));
  EXPECT_EQ(bar.preview()->due, std::optional<Time>(dayAt(3, 18)));
  EXPECT_EQ(bar.pills()[0].text, QStringLiteral("Tomorrow, 18:00"));
}

// The callback is reached even with an empty field, with a reminder that has no title. With text,
// it gets the parsed title and due time, and the field is cleared as after adding, but the state
// gains no reminder.
TEST_F(AlertViews, MoreOptionsHandsAnUnsavedReminder) {
  // Declared before the bar, whose callback writes to it by reference, so it outlives the bar.
  std::optional<Reminder> handed;
  QuickAddBar bar(ctx, {.onMore = [&](const Reminder& r) { handed = r; }});
  const auto before = state.reminders().size();
  bar.more();
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->title, QString());
  bar.field()->setText(QStringLiteral("dentist tomorrow 3pm"));
  bar.more();
  EXPECT_EQ(handed->title, QStringLiteral("dentist"));
  EXPECT_EQ(handed->due, std::optional<Time>(dayAt(1, 15)));
  EXPECT_EQ(state.reminders().size(), before);
  EXPECT_EQ(bar.field()->text(), QString());
}

}  // namespace
}  // namespace mp
