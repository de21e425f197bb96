/*
 * Drives the medication editor through its widgets and checks what reaches the app state. Tests
 * open the editor over one window, type into fields and click chips, then save, cancel or delete
 * and read the medication back. Chips and steppers change the editor's plan and leave the redraw
 * for later, so the tests ask for it before looking at the widgets again. Answers for the
 * presenter are queued before the click that makes it ask. A closed editor is deleted later, which
 * is why closing is checked through a guarded pointer.
 */
#include "ui/pages/medications/med_editor_view.h"

#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/medications/medications_page_snapshot.h"
#include "ui/pages/medications/number_row.h"
#include "ui/pages/reminders/reminder_editor_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The editor over a window on Wednesday 16 December 2026 from 09:00, the 24-hour clock on.
class MedEditorTest : public testing::Test {
 protected:
  MedEditorTest() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    window.resize(900, 800);
    window.show();
  }

  // Without a group the editor starts a new medication; with one it loads the stored plan.
  MedEditor* open(std::optional<QString> group = std::nullopt) {
    editor = MedEditor::open(fx.context, &window, group);
    return editor;
  }
  // A press, then the redraw the next turn brings.
  void press(const QString& chips, const QString& key) {
    QPushButton* chip = editor->findChild<ChoiceChips*>(chips)->chip(key);
    // ASSERT_NE leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    ASSERT_NE(chip, nullptr) << key.toStdString();
    chip->click();
    editor->refreshIfDirty();
  }
  QLineEdit* field(const QString& name) { return editor->findChild<QLineEdit*>(name); }
  // QLineEdit emits textEdited for a user's typing but not for setText, so the signal is sent by
  // hand. TheLiveSupplyWins relies on the difference, as its supply field counts as untouched.
  void type(const QString& name, const QString& text) {
    field(name)->setText(text);
    emit field(name)->textEdited(text);
  }
  void save() { window.findChild<QPushButton*>(QStringLiteral("saveMed"))->click(); }
  bool closed() {
    // deleteLater only posts an event, and no event loop runs here, so the pending deletions are
    // delivered by hand. An editor that is still open has none pending, and the result is false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return editor.isNull();
  }
  QString savedGroup() {
    const QList<ReminderPtr> meds = fx.state().medications();
    return meds.isEmpty() ? QString() : meds.first()->meta.value(u"med");
  }

  // Declared before the window, so it is destroyed after it, and the widgets in the window never
  // outlive the state they use.
  ViewFixture fx;
  QWidget window;
  // Becomes null by itself when the editor is destroyed, which closed() depends on.
  QPointer<MedEditor> editor;
};

TEST_F(MedEditorTest, MetforminWithTheDefaults) {
  open();
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("form.title"))->text(), "New medication");
  EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("medDelete")), nullptr);
  type(QStringLiteral("medName"), QStringLiteral("Metformin"));
  save();
  EXPECT_TRUE(closed());
  const QList<ReminderPtr> meds = fx.state().medications();
  ASSERT_EQ(meds.size(), 1);
  EXPECT_EQ(meds[0]->title, "Metformin");
  // The clock stands at 09:00, so today's 08:00 has passed and the first dose is due tomorrow.
  EXPECT_EQ(meds[0]->due, dayAt(1, 8));
  EXPECT_EQ(meds[0]->repeat.freq, RepeatFreq::daily);
  EXPECT_EQ(meds[0]->profileId, "p_loud");
  const MedicationsPageSnapshot page = medicationsPageSnapshot(fx.state(), 900);
  ASSERT_EQ(page.cards.size(), 1);
  const QString detail = medCardText(page.cards[0], fx.state().settings()).detail;
  EXPECT_TRUE(detail.startsWith("Every day at 08:00")) << detail.toStdString();
}

TEST_F(MedEditorTest, SaveRefusesWithoutANameOrATime) {
  open();
  type(QStringLiteral("medName"), QStringLiteral("   "));
  // The answer has to be waiting before save(), because the refusal goes to the presenter during
  // the click.
  fx.presenter.answer(false);
  save();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Give the medication a name.");
  type(QStringLiteral("medName"), QStringLiteral("Metformin"));
  // Pressing the chip of a time already in the plan removes it, and 480 was the only one.
  press(QStringLiteral("medTimes"), QStringLiteral("time-480"));
  fx.presenter.answer(false);
  save();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Add at least one time.");
  // A refused save keeps the editor open and writes nothing to the state.
  EXPECT_FALSE(closed());
  EXPECT_TRUE(fx.state().medications().isEmpty());
  // As needed has no times.
  press(QStringLiteral("medScheds"), QStringLiteral("sched-asNeeded"));
  save();
  const QList<ReminderPtr> meds = fx.state().medications();
  ASSERT_EQ(meds.size(), 1);
  EXPECT_FALSE(meds[0]->due);
  EXPECT_EQ(meds[0]->meta.value(u"asNeeded"), "1");
}

TEST_F(MedEditorTest, ChipsAndSteppersKeepTheFieldsAsTyped) {
  open();
  QLineEdit* dose = field(QStringLiteral("medDose"));
  dose->setFocus();
  dose->setText(QStringLiteral("500 mg"));
  // A cursor in the middle of the text shows up a redraw that builds the field anew or sets its
  // text again, since either would lose the position.
  dose->setCursorPosition(2);
  press(QStringLiteral("medScheds"), QStringLiteral("sched-everyDays"));
  // The interval starts at 2, the lowest for this schedule, so one step gives 3. This click
  // bypasses press(), so the redraw is asked for separately.
  editor->findChild<NumberRow*>(QStringLiteral("everyDays"))->plus()->click();
  editor->refreshIfDirty();
  press(QStringLiteral("medPresets"), QStringLiteral("preset-1320"));
  EXPECT_EQ(field(QStringLiteral("medDose")), dose);
  EXPECT_EQ(dose->text(), "500 mg");
  EXPECT_EQ(dose->cursorPosition(), 2);
  EXPECT_EQ(editor->plan().every, 3);
  EXPECT_EQ(editor->plan().times, (QList<int>{480, 1320}));
  EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("medDescription"))->text(), "Every 3 days at 08:00, 22:00");
}

TEST_F(MedEditorTest, TheStepperStopsAtItsBounds) {
  open();
  press(QStringLiteral("medScheds"), QStringLiteral("sched-everyDays"));
  auto* row = editor->findChild<NumberRow*>(QStringLiteral("everyDays"));
  // Two days is the lowest interval, so the row opens with minus already disabled.
  EXPECT_FALSE(row->minus()->isEnabled());
  press(QStringLiteral("medScheds"), QStringLiteral("sched-asNeeded"));
  row = editor->findChild<NumberRow*>(QStringLiteral("minHours"));
  // The gap starts at 4 hours, so four steps reach 0, where minus is disabled. The same row object
  // is used throughout, so it has to survive each redraw.
  for (int i = 0; i < 4; ++i) {
    row->minus()->click();
    editor->refreshIfDirty();
  }
  EXPECT_EQ(editor->plan().minHours, 0);
  EXPECT_FALSE(row->minus()->isEnabled());
}

TEST_F(MedEditorTest, AddingTimesThroughThePicker) {
  open();
  // The answers are used in order: noon is added, the second noon is a repeat and changes nothing,
  // and the dismissed picker adds nothing either.
  fx.presenter.answer(QTime(12, 0));
  fx.presenter.answer(QTime(12, 0));
  fx.presenter.dismiss();
  for (int i = 0; i < 3; ++i) {
    press(QStringLiteral("medTimes"), QStringLiteral("addTime"));
    // The picker's answer is handled in a later turn, so it must run before the next press.
    ViewFixture::nextTurn();
  }
  EXPECT_EQ(fx.presenter.asked(), (QStringList{"time: 08:00", "time: 08:00", "time: 08:00"}));
  EXPECT_EQ(editor->plan().times, (QList<int>{480, 720}));
}

TEST_F(MedEditorTest, TheDatePickersOfferTheirYears) {
  open();
  fx.presenter.answer(QDate(2026, 12, 20));
  // The button for the last day belongs to this choice, so the chip is pressed before the button
  // is looked up.
  press(QStringLiteral("medEnds"), QStringLiteral("end-date"));
  window.findChild<QPushButton*>(QStringLiteral("medEndDate"))->click();
  ViewFixture::nextTurn();
  // The picker opens a week after 16 December, inside the range that medDateBounds gives.
  EXPECT_EQ(fx.presenter.asked().last(), "date: 2026-12-23 from 2025-01-01 to 2031-01-01");
  editor->refreshIfDirty();
  EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("medEndDate"))->text(), "Last day: Sun 20 Dec");
}

TEST_F(MedEditorTest, TheLiveSupplyWins) {
  const QString group = fx.state().saveMedication({.name = "Metformin", .times = {480, 1200}, .left = 30}, std::nullopt);
  // Each dose takes one from the supply, so 30 becomes 24. The group is read again every time
  // because taking a dose changes the stored reminder.
  for (int i = 0; i < 6; ++i) fx.state().takeDose(fx.state().medGroup(group).first());
  ASSERT_EQ(fx.state().medGroup(group).first()->meta.value(u"left"), "24");
  open(group);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("form.title"))->text(), "Medication");
  EXPECT_EQ(field(QStringLiteral("medLeft"))->text(), "24");
  // A dose taken while the editor is open counts: the untouched field does not put it back.
  fx.state().takeDose(fx.state().medGroup(group).first());
  save();
  EXPECT_EQ(fx.state().medGroup(group).first()->meta.value(u"left"), "23");
}

TEST_F(MedEditorTest, ATypedSupplyIsSavedAsTyped) {
  const QString group = fx.state().saveMedication({.name = "Metformin", .left = 30}, std::nullopt);
  open(group);
  // The field counts as edited here, so its text replaces the stored 30. "30 tablets" is not a
  // number, so the count is removed altogether.
  type(QStringLiteral("medLeft"), QStringLiteral("30 tablets"));
  save();
  EXPECT_FALSE(fx.state().medGroup(group).first()->meta.contains(u"left"));
}

TEST_F(MedEditorTest, ThreeTimesToOneBinsTwo) {
  const QString group = fx.state().saveMedication({.name = "Metformin", .times = {480, 720, 1200}}, std::nullopt);
  // The id is noted before the edit to prove that the reminder for the remaining time is kept and
  // not replaced by a new one.
  const QString first = fx.state().medGroup(group).first()->id;
  open(group);
  press(QStringLiteral("medTimes"), QStringLiteral("time-720"));
  press(QStringLiteral("medTimes"), QStringLiteral("time-1200"));
  save();
  const QList<ReminderPtr> left = fx.state().medGroup(group);
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0]->id, first);
  // Each time of day has its own reminder, so dropping 12:00 and 20:00 moves two of them to the
  // deleted items.
  EXPECT_EQ(entriesOf(fx.state(), QStringLiteral("deleted")).size(), 2);
}

TEST_F(MedEditorTest, DeleteAsksFirst) {
  const QString group = fx.state().saveMedication({.name = "Metformin", .times = {480, 1200}}, std::nullopt);
  open(group);
  type(QStringLiteral("medName"), QStringLiteral("Renamed"));  // the title uses the saved name
  fx.presenter.answer(false);
  window.findChild<QPushButton*>(QStringLiteral("medDelete"))->click();
  // The answer to the question is acted on in a later turn, so nothing can be checked before this.
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.presenter.asked().last(), "confirm: Delete Metformin?");
  EXPECT_EQ(fx.state().medGroup(group).size(), 2);
  EXPECT_FALSE(closed());
  fx.presenter.answer(true);
  window.findChild<QPushButton*>(QStringLiteral("medDelete"))->click();
  ViewFixture::nextTurn();
  EXPECT_TRUE(fx.state().medGroup(group).isEmpty());
  EXPECT_EQ(entriesOf(fx.state(), QStringLiteral("deleted")).size(), 2);
  EXPECT_TRUE(closed());
}

TEST_F(MedEditorTest, AGroupWithoutLiveMembersOpensAsNew) {
  const QString group = fx.state().saveMedication({.name = "Metformin"}, std::nullopt);
  // The group id still exists as text but no longer has a live reminder, so the editor drops it
  // and starts from an empty plan.
  fx.state().deleteMedication(group);
  open(group);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("form.title"))->text(), "New medication");
  EXPECT_FALSE(editor->group());
  EXPECT_EQ(field(QStringLiteral("medName"))->text(), "");
}

TEST_F(MedEditorTest, EscapeDiscards) {
  const QString group = fx.state().saveMedication({.name = "Metformin"}, std::nullopt);
  // The whole reminder is compared as JSON, so a change to any field it writes would be noticed,
  // not just the name or the schedule.
  const std::string before = fx.state().medGroup(group).first()->toJson().dump();
  open(group);
  press(QStringLiteral("medScheds"), QStringLiteral("sched-weekly"));
  type(QStringLiteral("medName"), QStringLiteral("Other"));
  editor->form()->cancelButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(fx.state().medGroup(group).first()->toJson().dump(), before);
}

}  // namespace
}  // namespace mp::test
