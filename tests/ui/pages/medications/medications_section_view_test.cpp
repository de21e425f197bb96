/*
 * Drives the medications section as a real widget in a shown window and checks what its buttons
 * and rows do to the state. A test holds a reminder through the fixture, redraws, finds a button
 * by a name made of a prefix and the reminder's id, and presses it. The results are read from the
 * logged entries, the remaining supply and the calls the fake openers recorded. The main rule
 * under test is that a press counts for the dose that was on show, so a double click or a second
 * press takes one dose, not two.
 */
#include "ui/pages/medications/medications_section_view.h"

#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/state_reads.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The section on a page from Wednesday 16 December 2026, 09:00.
class DoseRows : public testing::Test {
 protected:
  DoseRows() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    auto* column = new QVBoxLayout(&window);
    // The section is a child of the window, which deletes it. Its callbacks lead to the fake
    // openers, so opening a page or an editor leaves a line of text to compare instead of a new
    // window.
    section = new MedicationsSection(
        fx.context,
        {.openPage = [this] { openers.showMedicationsPage(&window); },
         .openMedication = [this](const QString& group) { openers.openMedicationEditor(&window, group); }},
        false, 1.0, &window);
    column->addWidget(section);
    column->addStretch(1);
    window.resize(460, 420);
    // Needed for button, which goes by isVisible: children of a window that is not shown do not
    // count as visible.
    window.show();
  }

  // Gives the reminder a supply of 30 unless the test set its own, so that one dose taken reads 29
  // and one counted twice would read 28.
  ReminderPtr dose(Reminder r) {
    r.kind = ItemKind::medication;
    if (!r.meta.contains(u"left")) r.meta.insert(QStringLiteral("left"), QStringLiteral("30"));
    const ReminderPtr held = hold(fx.state(), std::move(r));
    section->markDirty();  // held quietly: nothing told the section
    return held;
  }
  // Lets waiting events run first, then refreshes the section if it is still marked dirty. A test
  // must call this after dose before it looks for the new row.
  void redraw() {
    ViewFixture::nextTurn();
    section->refreshIfDirty();
  }
  // The shown button of that name; a row's other buttons stay hidden.
  QPushButton* button(const QString& name) {
    for (QPushButton* b : section->findChildren<QPushButton*>(name))
      if (b->isVisible()) return b;
    return nullptr;
  }
  // What the system delivers for a double click: press and release, a redraw
  // in between, then the double-click press and its release on whatever
  // button of that name is there by then.
  void doubleClick(const QString& name) {
    QPushButton* first = button(name);
    // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
    ASSERT_NE(first, nullptr) << name.toStdString();
    QTest::mouseClick(first, Qt::LeftButton);
    redraw();
    // Looked up again because the redraw may have hidden or replaced the first button. Finding
    // none is fine: the second press then has nothing to land on.
    if (QPushButton* second = button(name)) {
      QTest::mouseDClick(second, Qt::LeftButton);
      QTest::mouseRelease(second, Qt::LeftButton);
    }
    redraw();
  }

  ViewFixture fx;
  FakeOpeners openers;
  // Declared after the fixture and the openers so that it is destroyed before them, together with
  // the section that uses both.
  QWidget window;
  MedicationsSection* section;
};

TEST_F(DoseRows, EachDoseButtonActsOnceOnADoubleClick) {
  // These cases differ in what the second press can meet. The button's name depends on the
  // reminder's id and not on the dose, so a reminder that repeats within the day can offer a
  // button of the same name for its next dose, and an as-needed row keeps its button after a
  // press.
  const struct {
    const char* button;
    const char* kind;
    Reminder reminder;
  } cases[] = {
      {"taken-", "taken", {.title = "Daily", .due = dayAt(0, 8), .repeat = {.freq = RepeatFreq::daily}}},
      {"taken-", "taken", {.title = "Two-hourly", .due = dayAt(0, 6), .repeat = {.freq = RepeatFreq::hourly, .interval = 2}}},
      {"skipdose-", "skipped", {.title = "Daily", .due = dayAt(0, 8), .repeat = {.freq = RepeatFreq::daily}}},
      {"take-", "taken", {.title = "As needed", .meta = {{QStringLiteral("asNeeded"), QStringLiteral("1")}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + c.reminder.title.toStdString());
    const ReminderPtr r = dose(c.reminder);
    redraw();
    // The cases share one state and its log, so each is measured as a difference of one and not as
    // a total.
    const qsizetype before = entriesOf(fx.state(), QString::fromLatin1(c.kind)).size();
    doubleClick(QString::fromLatin1(c.button) + r->id);
    EXPECT_EQ(entriesOf(fx.state(), QString::fromLatin1(c.kind)).size(), before + 1);
    if (QLatin1String(c.kind) == QLatin1String("taken")) {
      EXPECT_EQ(r->meta.value(u"left"), "29");
    }
    fx.state().deleteReminder(r);
    redraw();
  }
}

TEST_F(DoseRows, ASecondPressBeforeTheRedrawFindsTheDoseMovedOn) {
  const ReminderPtr r = dose({.title = "Hourly", .due = dayAt(0, 7), .repeat = {.freq = RepeatFreq::hourly}});
  redraw();
  QPushButton* taken = button(QStringLiteral("taken-") + r->id);
  ASSERT_NE(taken, nullptr);
  // Two clicks with no redraw between them: the second still comes from the row drawn for 07:00,
  // while the reminder has already moved on. It must neither log another dose nor lower the supply
  // again.
  taken->click();
  taken->click();
  EXPECT_EQ(entriesOf(fx.state(), QStringLiteral("taken")).size(), 1);
  EXPECT_EQ(r->meta.value(u"left"), "29");
}

TEST_F(DoseRows, AnAsNeededRowShowsItsWaitOnlyWhileItLasts) {
  const ReminderPtr r = dose({.title = "Ibuprofen",
                              .meta = {{QStringLiteral("asNeeded"), QStringLiteral("1")},
                                       {QStringLiteral("minHours"), QStringLiteral("4")}}});
  redraw();
  // Collects the texts of visible labels alone, since a row may hold a hidden wait label that
  // should not count.
  const auto shownLabels = [this](const char* name) {
    QStringList texts;
    for (QLabel* label : section->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (label->isVisible()) texts << label->text();
    return texts;
  };
  EXPECT_TRUE(shownLabels("dose.wait").isEmpty());
  ASSERT_NE(button(QStringLiteral("take-") + r->id), nullptr);
  button(QStringLiteral("take-") + r->id)->click();
  redraw();
  EXPECT_EQ(shownLabels("dose.wait"), QStringList{"wait 4 h"});
  EXPECT_NE(button(QStringLiteral("take-") + r->id), nullptr);

  // Moves to exactly the end of the four hours, where the wait must already be gone. The dose
  // button stays throughout; the wait never took it away.
  fx.f.time.advance(hours(4));
  section->markDirty();
  redraw();
  EXPECT_TRUE(shownLabels("dose.wait").isEmpty());
  EXPECT_NE(button(QStringLiteral("take-") + r->id), nullptr);
  EXPECT_EQ(button(QStringLiteral("taken-") + r->id), nullptr);
  EXPECT_EQ(button(QStringLiteral("skipdose-") + r->id), nullptr);
}

TEST_F(DoseRows, AllAndARowTapReachTheirOpeners) {
  // Has no "med" value, so its tap opens the editor with its own id, while the other row passes
  // "g7".
  const ReminderPtr own = dose({.title = "Own", .due = dayAt(0, 20)});
  dose({.title = "Grouped", .due = dayAt(0, 21), .meta = {{QStringLiteral("med"), QStringLiteral("g7")}}});
  redraw();
  button(QStringLiteral("allMeds"))->click();
  const QList<DoseRow*> rows = section->findChildren<DoseRow*>();
  ASSERT_EQ(rows.size(), 2);
  // Aims 20 pixels from the left edge at mid height, so the click is meant for the row itself and
  // not for one of its buttons.
  for (DoseRow* row : rows) QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
  EXPECT_EQ(openers.calls, (QStringList{"medicationsPage", "medication " + own->id, "medication g7"}));
  EXPECT_TRUE(entriesOf(fx.state(), QStringLiteral("taken")).isEmpty());  // a row tap takes nothing
}

TEST_F(DoseRows, TheSectionComesAndGoesWithOpenMedications) {
  redraw();
  EXPECT_FALSE(section->snapshot().present);
  // An absent section must ask for no height, or the page would show a gap in its place.
  EXPECT_EQ(section->sizeHint().height(), 0);
  const ReminderPtr r = dose({.title = "Metformin", .due = dayAt(0, 20)});
  fx.state().upsertReminder(r);
  redraw();
  EXPECT_TRUE(section->snapshot().present);
  EXPECT_GT(section->sizeHint().height(), 0);
}

}  // namespace
}  // namespace mp::test
