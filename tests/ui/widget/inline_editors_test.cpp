// The widget's in-place editors in the real card, on a real state with
// virtual time: opened by a right-click, left by Enter, Esc, a press outside
// or their buttons, each way once; a press outside while a picker is open
// does nothing; steps are stored at once and keep the editor; saving writes
// over what sync stored meanwhile.
#include "core/async/completion.h"
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/presenter.h"
#include "ui/kit/state_reads.h"
#include "ui/widget/inline_event_editor_view.h"
#include "ui/widget/inline_note_editor_view.h"
#include "ui/widget/inline_reminder_editor_view.h"
#include "ui/widget/widget_section_view.h"
#include "ui/widget/widget_undo_bar.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;

// Keeps each date or time picker open until the test answers it, as a person
// takes a moment to choose; nothing else is asked here.
class InlineHeldPicker final : public Presenter {
 public:
  // Goes up before the wait starts, so a test can check right after a chip's click that the picker
  // was asked for.
  int dates = 0;
  int times = 0;
  // Holds the last request as text, such as "2026-12-16 from 2025-01-01 to 2036-01-01" for a date
  // or "15:00" for a time; the next request overwrites it.
  QString asked;

  // Ends the wait of the open picker with `value`; an invalid QVariant stands for a picker left
  // without a choice. The value is set before finish(), because the waiting coroutine reads it
  // when it resumes. A fresh Completion takes the place of the old one first, so a picker opened
  // afterwards waits for its own answer instead of finding a finished one.
  void answer(QVariant value) {
    _value = std::move(value);
    Completion open = std::exchange(_open, Completion());
    open.finish();
  }

  // Records the request, then stays suspended until answer() is called. Both bounds must be set,
  // as they are dereferenced for the text.
  QCoro::Task<std::optional<QDate>> pickDate(QWidget*, QDate initial, DateBounds bounds) override {
    ++dates;
    asked = initial.toString(Qt::ISODate) + QStringLiteral(" from ") + bounds.first->toString(Qt::ISODate) +
            QStringLiteral(" to ") + bounds.last->toString(Qt::ISODate);
    // answer() swaps `_open` for a new one during the wait, so the coroutine keeps its own copy of
    // the one it awaits.
    const Completion open = _open;
    co_await open;
    // Read after the wait, not before it: until answer() runs, the value is empty or left from an
    // earlier picker.
    if (!_value.isValid()) co_return std::nullopt;
    co_return _value.toDate();
  }
  // Waits in the same way as pickDate and shares its Completion, so one answer() ends whichever of
  // the two is open.
  QCoro::Task<std::optional<QTime>> pickTime(QWidget*, QTime initial, bool) override {
    ++times;
    asked = initial.toString(QStringLiteral("HH:mm"));
    const Completion open = _open;
    co_await open;
    if (!_value.isValid()) co_return std::nullopt;
    co_return _value.toTime();
  }
  // This and the requests below return at once with their "no" result (nullopt, false or 0), so
  // code that reached one would go on instead of waiting for an answer.
  QCoro::Task<std::optional<QString>> menu(QWidget*, QList<MenuEntry>) override { co_return std::nullopt; }
  QCoro::Task<bool> confirm(QWidget*, ConfirmRequest) override { co_return false; }
  QCoro::Task<std::optional<QString>> prompt(QWidget*, PromptRequest) override { co_return std::nullopt; }
  QCoro::Task<int> dialog(QDialog*) override { co_return 0; }
  QCoro::Task<std::optional<QString>> sheet(QWidget*, SheetRequest) override { co_return std::nullopt; }
  QCoro::Task<bool> snackbar(QWidget*, SnackRequest) override { co_return false; }

 private:
  Completion _open;
  QVariant _value;
};

// The view is not a member: tests store their first items, then build it with shown(). As a local
// of the test body it is destroyed before the state and the fakes it works with.
class InlineEditorsTest : public testing::Test {
 protected:
  // The fakes go into the context before the state starts, and so also before shown() builds a
  // view from that context.
  InlineEditorsTest() {
    fx.context.services.desktop = &desktop;
    fx.context.presenter = &picker;
    state().start();
  }
  AppState& state() { return fx.state(); }
  static void settle() { test::ViewFixture::nextTurn(); }
  std::unique_ptr<WidgetView> shown() {
    auto view = std::make_unique<WidgetView>(fx.context);
    view->resize(320, 460);
    view->show();
    // hasFocus() is true only inside the active window, so without this the focus checks would
    // fail even with the right field chosen.
    QApplication::setActiveWindow(view.get());
    settle();
    return view;
  }
  // Gives null for a missing section as well as for a missing row. An item's row and its editor
  // have different keys, so tests look up both to see which of the two is shown.
  static QWidget* row(WidgetView& view, const QString& section, const QString& key) {
    WidgetSectionView* s = view.sectionView(section);
    return s ? s->row(key) : nullptr;
  }
  static void rightClick(QWidget* w) {
    // A failed ASSERT leaves just this helper, not the test. edit() then finds no editor and
    // returns null, which the test's own ASSERT_NE reports.
    ASSERT_NE(w, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w, &event);
    settle();
  }
  // Opens the editor of the row `key` and waits for it to take the focus.
  template <typename Editor>
  Editor* edit(WidgetView& view, const QString& section, const QString& key, const QString& editorKey) {
    rightClick(row(view, section, key));
    // The editor is looked up anew under its own key, since the clicked row gives way to it. The
    // cast also gives null if the row found there has another type.
    auto* editor = qobject_cast<Editor*>(row(view, section, editorKey));
    if (editor) settle();
    return editor;
  }
  // A press on the header's date, outside every editor.
  static void pressOutside(WidgetView& view) {
    // The date is found by its object name and must exist in the header, as the click is sent to
    // it without a check.
    auto* day = view.findChild<QWidget*>(QStringLiteral("widgetDate"));
    QTest::mouseClick(day, Qt::LeftButton);
    settle();
  }
  // Adds to what the field holds, since nothing is cleared or selected here.
  static void type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  // Returns the pointer now in the state. Comparing it with an earlier one checks that the record
  // was not replaced at all, which is stricter than comparing fields.
  ReminderPtr stored(const QString& id) { return reads::reminderById(state(), id); }

  // Declared before `fx` and therefore destroyed after it, as the context points here.
  test::FakeDesktopSteps desktop;
  test::ViewFixture fx;
  InlineHeldPicker picker;
};

TEST_F(InlineEditorsTest, EnterSavesOnceAndTheRowComesBack) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->titleField()->selectedText(), QStringLiteral("Call Ann")) << "wholly selected";
  EXPECT_TRUE(editor->titleField()->hasFocus());

  // The selected title is replaced by the first key. Were it not selected, the old title would
  // still be part of the result.
  QTest::keyClicks(editor->titleField(), QStringLiteral("Call Ann back"));
  // The record is read right after the key without a turn of the event loop, so the save has to
  // happen within the key press itself.
  QTest::keyClick(editor->titleField(), Qt::Key_Return);
  const ReminderPtr saved = stored(call->id);
  EXPECT_EQ(saved->title, QStringLiteral("Call Ann back"));
  EXPECT_EQ(saved->due, dayAt(0, 15));
  // Sent without settling after Enter, so the press comes before queued work has run. Saving again
  // would put a new record in place and the pointers would differ.
  pressOutside(*view);
  EXPECT_EQ(stored(call->id), saved) << "the press after Enter saves nothing more";
  EXPECT_EQ(view->viewState().editingId, std::nullopt);
  EXPECT_EQ(row(*view, QStringLiteral("day-0"), QStringLiteral("edit-") + call->id), nullptr);
  EXPECT_NE(row(*view, QStringLiteral("day-0"), call->id), nullptr) << "the row is back";
}

TEST_F(InlineEditorsTest, APressOutsideWithAPickerOpenNeitherSavesNorCloses) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->titleField(), QStringLiteral("Call Bo"));
  // The click starts pickDate(), which stays suspended until answer() below. The typed title is
  // still unsaved at this point.
  editor->chips()->chip(QStringLiteral("chipDate"))->click();
  ASSERT_EQ(picker.dates, 1);
  // Day 0 of the virtual clock is 16 December 2026, the reminder's own day, so the picker starts
  // there.
  EXPECT_EQ(picker.asked, QStringLiteral("2026-12-16 from 2025-01-01 to 2036-01-01"));

  pressOutside(*view);
  EXPECT_EQ(stored(call->id), call) << "nothing saved";
  EXPECT_EQ(view->viewState().editingId, call->id) << "still open";
  ASSERT_EQ(row(*view, QStringLiteral("day-0"), QStringLiteral("edit-") + call->id), editor);

  // The 19th is three days after day 0, which is why the saved due date below is dayAt(3, 15).
  picker.answer(QDate(2026, 12, 19));
  settle();
  QPushButton* date = editor->chips()->chip(QStringLiteral("chipDate"));
  EXPECT_EQ(date->text(), QStringLiteral("Sat 19 Dec"));
  EXPECT_TRUE(date->property("selected").toBool());
  EXPECT_TRUE(editor->titleField()->hasFocus()) << "the title takes the focus again";

  // The same press that did nothing before now saves, as no picker is open. It stores the title
  // typed before the picker and the date chosen in it together.
  pressOutside(*view);
  EXPECT_EQ(stored(call->id)->title, QStringLiteral("Call Bo"));
  EXPECT_EQ(stored(call->id)->due, dayAt(3, 15)) << "a timed reminder keeps its clock time";
}

TEST_F(InlineEditorsTest, APressInAPopupMenuIsNotOneOutside) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  // As the title field's own context menu.
  QMenu menu(editor->titleField());
  // The menu is a popup window of its own, so a press in it lands outside the editor's widgets
  // although the title field is its parent. Declared after the view, it is destroyed first, so its
  // parent does not delete it too.
  menu.addAction(QStringLiteral("Paste"));
  menu.popup(editor->titleField()->mapToGlobal(QPoint(4, 4)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
  // Just the press is sent, without a release that could choose the entry and close the menu.
  QTest::mousePress(&menu, Qt::LeftButton, {}, QPoint(8, 8));
  settle();
  // Checked from both sides: the view still names the reminder as edited, and the editor has not
  // marked itself closed.
  EXPECT_EQ(view->viewState().editingId, call->id) << "still open";
  EXPECT_FALSE(editor->closed());
  menu.close();
}

TEST_F(InlineEditorsTest, APickerAnsweredAfterTheEditorWentChangesNothing) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  // Leaves pickTime() suspended while Esc removes the editor that asked for it.
  editor->chips()->chip(QStringLiteral("inlineTime"))->click();
  ASSERT_EQ(picker.times, 1);
  EXPECT_EQ(picker.asked, QStringLiteral("15:00"));
  QTest::keyClick(editor->titleField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(row(*view, QStringLiteral("day-0"), QStringLiteral("edit-") + call->id), nullptr);
  // The coroutine resumes when the editor's row is already gone. The answer of 18:00 must not
  // reach the state, so the record is still the very one with 15:00.
  picker.answer(QTime(18, 0));
  settle();
  EXPECT_EQ(stored(call->id), call);
}

TEST_F(InlineEditorsTest, DoneAfterATitleEditCompletesUnderTheOldTitle) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->titleField(), QStringLiteral("Something else"));
  // Done leaves the typed title behind: the reminder is completed as "Call Ann", and the undo bar
  // names it that way too, not "Something else".
  editor->findChild<QPushButton*>(QStringLiteral("inlineDone"))->click();
  settle();
  EXPECT_TRUE(stored(call->id)->done);
  EXPECT_EQ(stored(call->id)->title, QStringLiteral("Call Ann"));
  EXPECT_EQ(view->undoBar()->message(), QStringLiteral("Done: Call Ann"));
  EXPECT_EQ(view->viewState().editingId, std::nullopt);
}

TEST_F(InlineEditorsTest, TheTomorrowButtonMovesAndSaves) {
  const ReminderPtr post = hold(state(), {.title = QStringLiteral("Post")});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("todo"), post->id, QStringLiteral("edit-") + post->id);
  ASSERT_NE(editor, nullptr);
  editor->findChild<QPushButton*>(QStringLiteral("inlineTomorrow"))->click();
  settle();
  // There was no clock time to keep, so the result is the start of tomorrow, marked as all-day.
  // One click both sets and stores it, without Enter.
  EXPECT_EQ(stored(post->id)->due, dayAt(1, 0));
  EXPECT_TRUE(stored(post->id)->allDay);
}

TEST_F(InlineEditorsTest, TwoStepsByEnterAreStoredAndKeepTheEditorAndItsFocus) {
  const ReminderPtr move = hold(state(), {.title = QStringLiteral("Move"), .kind = ItemKind::project});
  auto view = shown();
  // The card of a project is found by its object name in the whole view, so edit(), which goes
  // through a section's rows, is not used here.
  QWidget* card = view->findChild<QWidget*>(QStringLiteral("project-") + move->id);
  rightClick(card);
  auto* editor = view->findChild<InlineReminderEditor*>(QStringLiteral("edit-") + move->id);
  ASSERT_NE(editor, nullptr);
  settle();
  EXPECT_EQ(editor->titleField()->placeholderText(), QStringLiteral("Project name"));
  QLineEdit* step = editor->stepField();
  ASSERT_TRUE(step->isVisible()) << "a project has the step row even without steps";
  EXPECT_EQ(step->placeholderText(), QStringLiteral("Add a step"));

  for (const QString& text : {QStringLiteral("Boxes"), QStringLiteral("Van")}) {
    type(step, text);
    QTest::keyClick(step, Qt::Key_Return);
    settle();
    // Storing a step changes the reminder while its editor is open. The same pointer shows that
    // the editor was not rebuilt, which would lose the focus and any unsaved title.
    EXPECT_EQ(view->findChild<InlineReminderEditor*>(QStringLiteral("edit-") + move->id), editor) << "the same editor";
    EXPECT_TRUE(step->hasFocus());
    // The field has to be empty for the next round, or the second step would become "BoxesVan".
    EXPECT_TRUE(step->text().isEmpty());
  }
  EXPECT_EQ(step->placeholderText(), QStringLiteral("Add a step (0 of 2 done)"));
  ASSERT_EQ(stored(move->id)->subtasks.size(), 2);
  EXPECT_TRUE(test::entriesOf(state(), QStringLiteral("edited")).isEmpty()) << "steps are stored without history";

  QTest::keyClick(step, Qt::Key_Escape);
  settle();
  EXPECT_EQ(view->findChild<InlineReminderEditor*>(QStringLiteral("edit-") + move->id), nullptr);
  EXPECT_EQ(stored(move->id)->subtasks.size(), 2) << "Esc keeps the steps";
}

TEST_F(InlineEditorsTest, ABlankTitleStillAddsTheTypedStep) {
  const ReminderPtr move = hold(state(), {.title = QStringLiteral("Move"), .due = dayAt(0, 12),
                                          .subtasks = {SubTask{.text = QStringLiteral("Boxes")}}});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), move->id, QStringLiteral("edit-") + move->id);
  ASSERT_NE(editor, nullptr);
  // An empty title is not saved and the old one stays, but it must not hold back the rest. "Van"
  // was typed without Enter and is still added on the press outside, which makes two steps with
  // "Boxes".
  editor->titleField()->clear();
  type(editor->stepField(), QStringLiteral("Van"));
  pressOutside(*view);
  EXPECT_EQ(stored(move->id)->title, QStringLiteral("Move"));
  EXPECT_EQ(stored(move->id)->subtasks.size(), 2);
}

TEST_F(InlineEditorsTest, ASaveKeepsWhatSyncStoredMeanwhileAndBringsNothingBack) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), call->id, QStringLiteral("edit-") + call->id);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->titleField(), QStringLiteral("Call Ann at 4"));
  // Sync replaces the record with the one another device changed.
  auto received = std::make_shared<Reminder>(*call);
  received->notes = QStringLiteral("Number: 0171 555");
  // indexOf() looks for the original pointer, so this works only while nothing has replaced the
  // record, that is, before the editor saves.
  test::seed(state(), Collection::reminders, [&](StateData& d) { d.reminders.replace(d.reminders.indexOf(call), received); });
  settle();
  ASSERT_EQ(row(*view, QStringLiteral("day-0"), QStringLiteral("edit-") + call->id), editor) << "the editor stays";
  EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Call Ann at 4")) << "and what was typed";
  // The save must start from the record now in the state and change the title there. Writing back
  // the copy the editor was opened with would drop the notes received meanwhile.
  QTest::keyClick(editor->titleField(), Qt::Key_Return);
  EXPECT_EQ(stored(call->id)->title, QStringLiteral("Call Ann at 4"));
  EXPECT_EQ(stored(call->id)->notes, QStringLiteral("Number: 0171 555"));

  // Deleted on another device while edited: the save does not bring it back.
  const ReminderPtr bins = hold(state(), {.title = QStringLiteral("Bins"), .due = dayAt(0, 17)});
  // Lets the new reminder get its row, which edit() needs for the right-click.
  settle();
  editor = edit<InlineReminderEditor>(*view, QStringLiteral("day-0"), bins->id, QStringLiteral("edit-") + bins->id);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->titleField(), QStringLiteral("Bins out"));
  // Not followed by settle(), so the editor is still there and save() can be called on it directly
  // after the deletion.
  state().deleteReminder(bins);
  editor->save();
  // A deleted reminder stays in the state with its flag set, so it can still be found by id and
  // its old title checked.
  EXPECT_TRUE(stored(bins->id)->deleted);
  EXPECT_EQ(stored(bins->id)->title, QStringLiteral("Bins"));
}

TEST_F(InlineEditorsTest, TheEventEditorMovesALocalEventAndKeepsItsLength) {
  auto lunch = std::make_shared<CalendarEvent>(
      CalendarEvent{.title = QStringLiteral("Lunch"), .start = dayAt(0, 12), .end = dayAt(0, 13, 30)});
  test::seed(state(), Collection::events, [&](StateData& d) { d.events << lunch; }, test::quietly);
  auto view = shown();
  // The row is keyed by the occurrence, the editor by the id of the event itself, so the two keys
  // are built differently.
  const QString key = QStringLiteral("ev:") + EventOccurrence::of(*lunch, lunch->start).key();
  auto* editor = edit<InlineEventEditor>(*view, QStringLiteral("day-0"), key, QStringLiteral("edit-ev-") + lunch->id);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->titleField()->hasFocus());
  // Moves the day and leaves the clock times: 12:00 to 13:30 today becomes 12:00 to 13:30
  // tomorrow, still 90 minutes.
  editor->chips()->chip(QStringLiteral("chipTomorrow"))->click();
  // The outer spaces are there to be trimmed: "Room 4" is stored.
  editor->placeField()->setText(QStringLiteral("  Room 4 "));
  QTest::keyClick(editor->placeField(), Qt::Key_Return);
  const CalendarEventPtr saved = state().events().first();
  EXPECT_EQ(saved->start, dayAt(1, 12));
  EXPECT_EQ(saved->end, dayAt(1, 13, 30));
  EXPECT_EQ(saved->location, QStringLiteral("Room 4"));
}

TEST_F(InlineEditorsTest, TheNoteEditorFocusesTheTextAndSavesOnlyByCtrlEnter) {
  auto note = std::make_shared<Note>(Note{.title = QStringLiteral("Plan"), .body = QStringLiteral("Milk"), .pinned = true});
  test::seed(state(), Collection::notes, [&](StateData& d) { d.notes.append(note); }, test::quietly);
  auto view = shown();
  auto* editor = edit<InlineNoteEditor>(*view, QStringLiteral("notes"), QStringLiteral("note:") + note->id,
                                        QStringLiteral("edit-note-") + note->id);
  ASSERT_NE(editor, nullptr);
  QTextEdit* body = editor->bodyField();
  EXPECT_TRUE(body->hasFocus()) << "the text, not the title";
  // Breaks the line after "Milk", so the cursor must start at the end of the text for the result
  // "Milk\nEggs  ".
  QTest::keyClick(body, Qt::Key_Return);
  QTest::keyClicks(body, QStringLiteral("Eggs  "));
  EXPECT_EQ(state().notes().first(), note) << "Enter adds a line";
  QTest::keyClick(body, Qt::Key_Return, Qt::ControlModifier);
  settle();
  // The two spaces at the end are kept, unlike those around an event's place, and Ctrl+Enter has
  // added no further line.
  EXPECT_EQ(state().notes().first()->body, QStringLiteral("Milk\nEggs  "));
  EXPECT_EQ(row(*view, QStringLiteral("notes"), QStringLiteral("edit-note-") + note->id), nullptr);

  // Esc writes nothing.
  const NotePtr before = state().notes().first();
  editor = edit<InlineNoteEditor>(*view, QStringLiteral("notes"), QStringLiteral("note:") + note->id,
                                  QStringLiteral("edit-note-") + note->id);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->bodyField(), QStringLiteral("more"));
  QTest::keyClick(editor->bodyField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(state().notes().first(), before);
  EXPECT_EQ(view->viewState().editingId, std::nullopt);
}

}  // namespace
}  // namespace mp
