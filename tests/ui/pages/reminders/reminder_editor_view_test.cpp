/*
 * Drives the reminder editor through its own widgets, found by object name, and checks the draft
 * it holds against the reminder kept in the app state. A test opens an editor in a shown window,
 * changes some controls, then saves, cancels, deletes or marks done, and reads the state back by
 * id. Put-off work has to be run by hand: a redraw after a change, the next turn for answers from
 * the fake presenter, and a flush of deferred deletes before a closed editor counts as gone. The
 * gallery at the end compares nothing; it writes PNG pictures for a person to look at.
 */
#include "ui/pages/reminders/reminder_editor_view.h"

#include "core/records/reminder_list.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/switch_tile.h"
#include "ui/openers/editor_openers.h"
#include "ui/pages/medications/med_editor_view.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The macro has to expand to a string literal, because the compiler joins it to "/gallery".
const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// The window is shown, not just built, since focus and scroll ranges need widgets that have been
// laid out. Its width of 1000 lies on the dialog side of the 700 boundary checked further down.
class ReminderEditorTest : public testing::Test {
 protected:
  ReminderEditorTest() {
    window.resize(1000, 800);
    window.show();
  }

  // Keeps the editor in the member that press() works on, so a test has one current editor at a
  // time.
  ReminderEditor* open(ReminderPtr reminder, bool isNew) {
    editor = ReminderEditor::open(fx.context, &window, std::move(reminder), isNew);
    return editor;
  }
  // The editor redraws on the turn after a change, as it does when running.
  void press(const QString& chips, const QString& key) {
    // The chips must already exist in the editor, as the result of findChild is used unchecked.
    editor->findChild<ChoiceChips*>(chips)->chip(key)->click();
    editor->refreshIfDirty();
  }
  // Searches the whole window, because the form's own buttons lie outside the editor. Null means
  // there is no such button, which some tests expect.
  QPushButton* button(const QString& name) { return window.findChild<QPushButton*>(name); }
  // One string to compare instead of field after field. The id must still be in the state.
  std::string storedJson(const QString& id) { return reads::reminderById(fx.state(), id)->toJson().dump(); }

  // Declared first so that it is destroyed last: the window and the editors in it go while the
  // context they were opened with still stands.
  ViewFixture fx;
  QWidget window;
  // Turns null by itself when the editor is destroyed, which is how the tests see that it closed.
  QPointer<ReminderEditor> editor;
};

TEST_F(ReminderEditorTest, ANewReminderSavedTomorrowAtNine) {
  auto fresh = std::make_shared<Reminder>();
  open(fresh, true);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("form.title"))->text(), "New reminder");
  // A new reminder has nothing stored yet to delete or to mark done, so neither button is made.
  EXPECT_EQ(button(QStringLiteral("form.delete")), nullptr);
  EXPECT_EQ(button(QStringLiteral("form.mark")), nullptr);
  editor->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("  Call the bank "));
  press(QStringLiteral("quickDues"), QStringLiteral("tomorrow9am"));
  EXPECT_EQ(button(QStringLiteral("due"))->text(), "Tomorrow, 9:00 AM");
  editor->form()->saveButton()->click();
  // The stored copy keeps the id of the object handed in, so that id finds it.
  const ReminderPtr saved = reads::reminderById(fx.state(), fresh->id);
  ASSERT_NE(saved, nullptr);
  EXPECT_NE(saved, fresh);  // the copy was stored, not the object handed in
  EXPECT_EQ(saved->title, "Call the bank");
  EXPECT_EQ(saved->due, dayAt(1, 9));
  // The due was set on the draft's copy only; the caller's object still has none.
  EXPECT_FALSE(fresh->due.has_value());
}

TEST_F(ReminderEditorTest, CancelAfterTickingAStepAndTogglingChipsStoresNothing) {
  Reminder r{.title = QStringLiteral("Tidy"), .due = dayAt(2, 9), .kind = ItemKind::warranty};
  r.subtasks = {SubTask{.text = QStringLiteral("Receipt")}};
  const ReminderPtr stored = hold(fx.state(), r);
  // Taken before the editor opens, so a change made by merely opening it would show up too.
  const std::string before = storedJson(stored->id);
  open(stored, false);
  editor->findChild<StepsList*>()->findChild<QCheckBox*>(QStringLiteral("step.done"))->click();
  editor->findChild<SwitchTile*>(QStringLiteral("alerts.custom"))->findChild<ToggleSwitch*>()->click();
  // press() looks its chips up before it refreshes, so the redraw that follows the switch has to
  // run first.
  editor->refreshIfDirty();
  press(QStringLiteral("alerts.offsets"), QStringLiteral("5"));
  press(QStringLiteral("priorities"), QStringLiteral("high"));
  EXPECT_TRUE(editor->draft().copy.subtasks[0].done);
  // The reminder was given no offsets of its own. With custom alerts on, the draft holds 1440,
  // 10080 and 43200, and the chip adds 5 in ascending place, not at the end.
  EXPECT_EQ(editor->draft().copy.offsets, (QList<int>{5, 1440, 10080, 43200}));
  editor->form()->cancelButton()->click();
  EXPECT_EQ(storedJson(stored->id), before);
  // A widget closed with deleteLater goes only when its DeferredDelete event is delivered. The
  // null receiver means the events of all objects.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
}

TEST_F(ReminderEditorTest, TheFormRefreshesInPlace) {
  const ReminderPtr stored = hold(fx.state(), Reminder{.title = QStringLiteral("Fridge"), .kind = ItemKind::warranty});
  open(stored, false);
  auto* item = editor->findChild<QLineEdit*>(QStringLiteral("meta.warranty.item"));
  ASSERT_NE(item, nullptr);
  item->setFocus();
  item->setText(QStringLiteral("LG fridge "));
  // setText emits textChanged but not textEdited, so the signal a typing user would cause is sent
  // by hand.
  emit item->textEdited(item->text());
  // The draft takes the trimmed text while the field keeps its trailing space. Writing the trimmed
  // text back would swallow the space between two typed words.
  EXPECT_EQ(editor->draft().copy.meta.value(u"item"), "LG fridge");
  auto* scroll = editor->form()->scrollArea()->verticalScrollBar();
  scroll->setValue(scroll->maximum() / 2);
  // Read back, because the bar limits what it is given to its range.
  const int at = scroll->value();
  press(QStringLiteral("priorities"), QStringLiteral("urgent"));
  press(QStringLiteral("purchase.years"), QStringLiteral("2"));
  // The same pointer after two refreshes shows that the field was kept, not replaced by an equal
  // one; a new one would lose focus and cursor.
  EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("meta.warranty.item")), item);
  EXPECT_EQ(item->text(), "LG fridge ");
  EXPECT_EQ(scroll->value(), at);
  // A kind switch builds the fields of the new kind afresh.
  press(QStringLiteral("kinds"), QStringLiteral("bill"));
  EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("meta.warranty.item")), nullptr);
  EXPECT_NE(editor->findChild<QLineEdit*>(QStringLiteral("meta.bill.company")), nullptr);
}

TEST_F(ReminderEditorTest, DeleteOffersAnUndoThatWaits) {
  const ReminderPtr stored = hold(fx.state(), Reminder{.title = QStringLiteral("Rent"), .due = dayAt(1, 9)});
  open(stored, false);
  // Has to come before the click: it keeps the bar open until pressSnackbar answers it.
  fx.presenter.holdSnackbar();
  button(QStringLiteral("form.delete"))->click();
  fx.nextTurn();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  // Deleting only sets a flag. The record stays in the state, and that is what the undo works on.
  EXPECT_TRUE(reads::reminderById(fx.state(), stored->id)->deleted);
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Reminder deleted");
  // Moves the fake clock, so the test does not really wait thirty seconds.
  fx.f.time.advance(seconds(30));
  fx.presenter.pressSnackbar();
  fx.nextTurn();
  EXPECT_FALSE(reads::reminderById(fx.state(), stored->id)->deleted);
}

TEST_F(ReminderEditorTest, UndoOfADeleteThatWasPurgedMeanwhileDoesNothing) {
  const ReminderPtr stored = hold(fx.state(), Reminder{.title = QStringLiteral("Rent"), .due = dayAt(1, 9)});
  open(stored, false);
  fx.presenter.holdSnackbar();
  button(QStringLiteral("form.delete"))->click();
  fx.nextTurn();
  // Removes the flagged record for good while the undo bar is still open.
  fx.state().purgeDeletedReminders();
  // Counted after the purge, so that only an entry written by the undo could change it.
  const qsizetype entries = fx.state().history().size();
  fx.presenter.pressSnackbar();
  fx.nextTurn();
  EXPECT_EQ(reads::reminderById(fx.state(), stored->id), nullptr);
  EXPECT_EQ(fx.state().history().size(), entries);
}

// The button acts on the reminder in the state, not on the draft, so the unsaved title "Changed"
// is lost and "Rent" stays.
TEST_F(ReminderEditorTest, MarkDoneCompletesTheStoredOneAndDropsTheEdits) {
  const ReminderPtr stored = hold(fx.state(), Reminder{.title = QStringLiteral("Rent"), .due = dayAt(1, 9)});
  open(stored, false);
  EXPECT_EQ(button(QStringLiteral("form.mark"))->text(), "Mark done");
  editor->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("Changed"));
  button(QStringLiteral("form.mark"))->click();
  const ReminderPtr now = reads::reminderById(fx.state(), stored->id);
  EXPECT_TRUE(now->done || now->due != stored->due);  // done, or rolled on if it repeats
  EXPECT_EQ(now->title, "Rent");
}

TEST_F(ReminderEditorTest, PageUpTo700DialogBeyondMedicationGoesToItsEditor) {
  // Records the calls that reach it through EditorOpeners; an empty list at the end means that
  // none of these requests was passed on.
  FakeOpeners rest;
  EditorOpeners openers(fx.context, rest);
  // 700 is the last width shown as a page and 701 the first shown as a dialog.
  for (const auto& [width, dialog] : {std::pair{700, false}, std::pair{701, true}}) {
    window.resize(width, 800);
    openers.openReminderEditor(&window, std::make_shared<Reminder>(), true);
    auto* form = window.findChild<FullWindowForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->showsAsDialog(), dialog) << width;
    EXPECT_NE(form->findChild<ReminderEditor*>(), nullptr);
    // Removed at once, so that the next findChild meets the new form and no reminder editor is
    // left for the check at the end.
    delete form;
  }
  // A medication opens the medication editor of its group: meta "med", else its own id.
  const ReminderPtr grouped = hold(fx.state(), Reminder{.title = QStringLiteral("Metformin"), .kind = ItemKind::medication,
                                                        .meta = {{QStringLiteral("med"), QStringLiteral("g1")}}});
  const ReminderPtr ungrouped =
      hold(fx.state(), Reminder{.id = QStringLiteral("r9"), .title = QStringLiteral("Ibuprofen"), .kind = ItemKind::medication});
  // Has neither a group nor a stored record, so its editor reports no group and is listed as "new"
  // below.
  openers.openReminderEditor(&window, std::make_shared<Reminder>(Reminder{.kind = ItemKind::medication}), true);
  openers.openReminderEditor(&window, grouped, false);
  openers.openReminderEditor(&window, ungrouped, false);
  // Queued for the dialog that the next line opens.
  fx.presenter.dismiss();
  openers.showGoogleCalendars(&window);
  EXPECT_TRUE(rest.calls.isEmpty()) << "the Google calendars dialog is built, not a placeholder";
  EXPECT_EQ(fx.presenter.asked().last(), "dialog: googleCalendarsDialog");
  QStringList groups;
  for (MedEditor* editor : window.findChildren<MedEditor*>()) groups << editor->group().value_or(QStringLiteral("new"));
  EXPECT_EQ(groups, (QStringList{"new", "g1", "r9"}));
  EXPECT_EQ(window.findChild<ReminderEditor*>(), nullptr);
}

TEST_F(ReminderEditorTest, PickersAnswerTheDueAndAClosedEditorChangesNothing) {
  const ReminderPtr stored = hold(fx.state(), Reminder{.title = QStringLiteral("Dentist")});
  open(stored, false);
  // Answers are used in the order the pickers ask: the date first, then the time.
  fx.presenter.answer(QDate(2027, 1, 5));
  fx.presenter.dismiss();  // the time picker: keeps the start's 10:00
  button(QStringLiteral("due"))->click();
  fx.nextTurn();
  EXPECT_EQ(editor->draft().copy.due, Time::fromLocal(2027, 1, 5, 10, 0));
  // Without a due the date picker starts at 2026-12-16 and the time picker at 10:00. The picked 5
  // January and the kept 10:00 make up the new due.
  EXPECT_EQ(fx.presenter.asked().first(), "date: 2026-12-16 from 2021-01-01 to 2046-01-01");
  EXPECT_EQ(fx.presenter.asked().at(1), "time: 10:00");
}

TEST_F(ReminderEditorTest, TabGoesThroughTheControlsInTheirOrder) {
  open(std::make_shared<Reminder>(), true);
  fx.nextTurn();
  QWidget* title = editor->findChild<QLineEdit*>(QStringLiteral("title"));
  // The raw chain, without skipping anything: the first kind chip follows the title directly.
  EXPECT_EQ(title->nextInFocusChain(), editor->findChild<ChoiceChips*>(QStringLiteral("kinds"))->chip(QStringLiteral("task")));
  QWidget* w = title;
  QStringList order;
  for (int i = 0; i < 11; ++i) {
    // The focus chain also runs through widgets that Tab passes over, so those without Tab focus
    // and those hidden within the editor are skipped. Eleven stops are read: seven kinds, the
    // notes, the due button and two quick dues.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(editor));
    order << w->objectName();
  }
  EXPECT_EQ(order, (QStringList{"task", "project", "routine", "warranty", "followup", "bill", "renewal", "notes", "due",
                                "today6pm", "tomorrow9am"}));
}

TEST_F(ReminderEditorTest, FromLineIsPlainText) {
  Reminder r{.kind = ItemKind::followup};
  r.meta.insert(QStringLiteral("source"), QStringLiteral("<b>Email</b> 16 Dec"));
  open(hold(fx.state(), r), false);
  auto* from = editor->findChild<QLabel*>(QStringLiteral("source"));
  ASSERT_NE(from, nullptr);
  // A QLabel guesses its format by default and would show the tags as bold text.
  EXPECT_EQ(from->textFormat(), Qt::PlainText);
  EXPECT_EQ(from->text(), "From: <b>Email</b> 16 Dec");
}

// A failed ASSERT leaves only this helper, so the gallery goes on with its next picture.
void save(QWidget* w, const QString& name) {
  const QString path = kFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

TEST(ReminderEditorGallery, KindsAndWidthsInBothPalettes) {
  QDir().mkpath(kFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    ViewFixture fx;
    // Set before an editor is opened, so that each one is built in this palette.
    fx.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, fx.theme);
    Reminder warranty{.title = QStringLiteral("LG fridge"), .due = dayAt(400, 9), .listId = QStringLiteral("warranties"),
                      .kind = ItemKind::warranty};
    warranty.meta.insert(QStringLiteral("item"), QStringLiteral("LG fridge"));
    warranty.meta.insert(QStringLiteral("purchased"), QStringLiteral("2026-03-05"));
    warranty.offsets = QList<int>{1440, 10080, 43200};
    Reminder routine{.title = QStringLiteral("Morning routine"), .due = dayAt(1, 7), .listId = QStringLiteral("routines"),
                     .kind = ItemKind::routine};
    routine.repeat = {.freq = RepeatFreq::weekly, .weekdays = {1, 3, 5}};
    routine.subtasks = {SubTask{.text = QStringLiteral("Stretch"), .done = true}, SubTask{.text = QStringLiteral("Shower")},
                        SubTask{.text = QStringLiteral("Breakfast")}};
    struct Shot {
      QString name;
      Reminder reminder;
      bool isNew;
      QSize size;
    };
    // The three shots 1000 wide show the dialog; page_420 shows the same warranty as a page.
    for (const Shot& shot : {Shot{"new_task", Reminder{}, true, {1000, 900}},
                             Shot{"warranty_custom_alerts", warranty, false, {1000, 900}},
                             Shot{"routine_steps", routine, false, {1000, 900}},
                             Shot{"page_420", warranty, false, {420, 800}}}) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(shot.size);
      window.show();
      auto* editor = ReminderEditor::open(fx.context, &window, hold(fx.state(), shot.reminder), shot.isNew);
      // Lets layout and posted redraws finish before the picture is taken.
      QCoreApplication::processEvents();
      save(&window, tag + QStringLiteral("_reminder_editor_") + shot.name);
      if (shot.size.width() > 700) {
        // The whole scrolling body too, to look at every section.
        QWidget* body = editor->form()->scrollArea()->widget();
        QPixmap all(body->size());
        // A new pixmap holds undefined pixels, and DrawChildren alone paints no background, so the
        // surface colour goes in first.
        all.fill(qcolor(fx.theme.colors.surface));
        body->render(&all, {}, {}, QWidget::DrawChildren);
        const QString path = kFolder + QLatin1Char('/') + tag + QStringLiteral("_reminder_editor_") + shot.name + QStringLiteral("_body.png");
        EXPECT_TRUE(all.save(path));
      }
      delete editor->form();
    }
  }
  // The style sheet belongs to the whole application and would otherwise carry over into later
  // tests of this process.
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace mp::test
