/*
 * Checks the scripted presenter that page tests use in place of real dialogs. Answers are queued
 * first; each question then takes one and is recorded as a line of text, and runGuarded() passes
 * the result to a callback bound to a widget. The first tests run a menu that leads to a
 * confirmation, and the later ones cover a snack bar held open and a date picker with bounds.
 */
#include "support/fake_time.h"
#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "ui/kit/guarded_task.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace mp {
namespace {

// A view's flow as screens write it: ask, then act only if still shown.
struct DeleteFlow {
  explicit DeleteFlow(Presenter& p) : presenter(p) {}

  QWidget view;
  // Held by reference, so the presenter has to outlive the flow; the tests declare it first.
  Presenter& presenter;
  QStringList done;

  void start() {
    runGuarded(&view, presenter.menu(&view, {{.key = QStringLiteral("edit")}, {.key = QStringLiteral("delete")}}),
               [this](std::optional<QString> key) {
                 // A dismissed menu gives an empty optional, which compares unequal to the string,
                 // so dismissal and the "edit" key both stop here.
                 if (key != QStringLiteral("delete")) return;
                 runGuarded(&view, presenter.confirm(&view, {.title = QStringLiteral("Delete?")}), [this](bool yes) {
                   if (yes) done << QStringLiteral("deleted");
                 }, "confirm");
               }, "menu");
  }
};

TEST(ScriptedPresenter, AnswersInOrderAndRecordsTheQuestions) {
  test::ScriptedPresenter presenter;
  presenter.answer(QStringLiteral("delete"));
  presenter.answer(true);
  DeleteFlow flow(presenter);
  flow.start();
  QCoreApplication::processEvents();
  EXPECT_EQ(flow.done, QStringList{QStringLiteral("deleted")});
  EXPECT_EQ(presenter.asked(), (QStringList{QStringLiteral("menu: edit, delete"), QStringLiteral("confirm: Delete?")}));
  // Both queued answers were used, so the flow asked neither fewer questions nor the wrong ones.
  EXPECT_TRUE(presenter.scriptDone());
}

TEST(ScriptedPresenter, DismissedMenuAsksNothingMore) {
  test::ScriptedPresenter presenter;
  presenter.dismiss();
  DeleteFlow flow(presenter);
  flow.start();
  EXPECT_TRUE(flow.done.isEmpty());
  EXPECT_EQ(presenter.asked().size(), 1);
}

}  // namespace
}  // namespace mp

namespace mp::test {
namespace {

// Runs three passes instead of one, which leaves room for work that an earlier pass queues.
void nextTurn() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The presenter's rules hold in the script too, so page tests written against
// it hold for the real one: one snack bar at a time, and a picker answers only
// a day within its bounds.

SnackRequest undoBar(const QString& text) {
  return {.text = text, .action = QStringLiteral("Undo"), .waits = true};
}

// The ways in which a held snack bar can end; only press reports true to its caller.
enum class End { press, dismiss, newer, viewGone };

TEST(ScriptedPresenter, HeldSnackbarEndsByPressDismissalNewerSnackOrItsViewGoing) {
  struct Case {
    End end;
    bool answer;
  };
  for (const Case& c : {Case{End::press, true}, Case{End::dismiss, false}, Case{End::newer, false},
                        Case{End::viewGone, false}}) {
    SCOPED_TRACE(static_cast<int>(c.end));
    FakeTime time;
    ScriptedPresenter presenter;
    QWidget owner;
    // The snack bar belongs to view but the callback is guarded by owner. In the viewGone case
    // view is deleted, and the callback still has to run and report false.
    auto* view = new QWidget(&owner);
    // Holds one snack bar open without an answer. The newer one below is not held and takes the
    // queued true at once.
    presenter.holdSnackbar();
    std::optional<bool> first;
    runGuarded(&owner, presenter.snackbar(view, undoBar(QStringLiteral("Reminder deleted"))),
               [&](bool pressed) { first = pressed; }, QStringLiteral("snackbar"));
    // Half a minute of virtual time must not end the held bar.
    time.advance(seconds(30));
    nextTurn();
    EXPECT_TRUE(presenter.snackbarShowing());
    EXPECT_FALSE(first.has_value());
    // Filled only in the newer case, where the first bar must report false and the second true.
    std::optional<bool> second;
    switch (c.end) {
      case End::press: presenter.pressSnackbar(); break;
      case End::dismiss: presenter.dismissSnackbar(); break;
      case End::newer:
        presenter.answer(true);
        runGuarded(&owner, presenter.snackbar(&owner, undoBar(QStringLiteral("Note deleted"))),
                   [&](bool pressed) { second = pressed; }, QStringLiteral("snackbar"));
        break;
      case End::viewGone: delete view; break;
    }
    nextTurn();
    EXPECT_EQ(first, std::optional<bool>(c.answer));
    EXPECT_FALSE(presenter.snackbarShowing());
    if (c.end == End::newer) {
      EXPECT_EQ(second, std::optional<bool>(true));
    }
  }
}

TEST(ScriptedPresenter, DatePickerAnswersOnlyWithinItsBounds) {
  // Both ends count as allowed: 2046-01-01 is accepted, while one day later gives no date and adds
  // a "refused" line to the record.
  const DateBounds bounds{.first = QDate(2021, 1, 1), .last = QDate(2046, 1, 1)};
  struct Case {
    DateBounds bounds;
    QDate scripted;
    std::optional<QDate> answer;
    QString asked;
  };
  const QString from = QStringLiteral("date: 2026-12-17 from 2021-01-01 to 2046-01-01");
  // The last two cases leave bounds out. With only an upper bound 1999 is accepted, and with none
  // at all 2090 is; the recorded question names just the bounds that were given.
  for (const Case& c : {
           Case{bounds, {2026, 12, 20}, QDate(2026, 12, 20), from},
           Case{bounds, {2021, 1, 1}, QDate(2021, 1, 1), from},
           Case{bounds, {2046, 1, 1}, QDate(2046, 1, 1), from},
           Case{bounds, {2046, 1, 2}, std::nullopt, from + QStringLiteral("|refused: 2046-01-02")},
           Case{bounds, {2020, 12, 31}, std::nullopt, from + QStringLiteral("|refused: 2020-12-31")},
           Case{{.last = QDate(2026, 12, 17)}, {1999, 1, 1}, QDate(1999, 1, 1), QStringLiteral("date: 2026-12-17 to 2026-12-17")},
           Case{{}, {2090, 5, 5}, QDate(2090, 5, 5), QStringLiteral("date: 2026-12-17")},
       }) {
    SCOPED_TRACE(c.scripted.toString(Qt::ISODate).toStdString());
    ScriptedPresenter presenter;
    presenter.answer(c.scripted);
    // The outer optional says whether the callback ran, the inner one whether it brought a date. A
    // refused date must still run the callback, with the inner one empty.
    std::optional<std::optional<QDate>> answer;
    QWidget owner;
    runGuarded(&owner, presenter.pickDate(nullptr, QDate(2026, 12, 17), c.bounds),
               [&](std::optional<QDate> d) { answer = d; }, QStringLiteral("date"));
    nextTurn();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(presenter.asked().join(QLatin1Char('|')), c.asked);
  }
}

}  // namespace
}  // namespace mp::test
