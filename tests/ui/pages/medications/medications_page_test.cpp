/*
 * Checks the medications page against the app state: its cards, the list of recent doses, the add
 * action and the calls that clicks make to the openers. Tests put medicines or dose history into
 * the state, open the page and compare its snapshot and widgets with what was stored. The page
 * does part of its work in a later event turn, so a turn is run after opening, after a change in
 * the state and after scrolling. The window is shown in the constructor because the visibility
 * checks depend on it.
 */
#include "ui/pages/medications/medications_page_view.h"

#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/medications/medications_page_parts.h"
#include "ui/pages/medications/medications_page_snapshot.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class MedicationsPageTest : public testing::Test {
 protected:
  MedicationsPageTest() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    window.resize(900, 800);
    window.show();
  }
  void open() {
    page = MedicationsPage::open(fx.context, openers, &window);
    ViewFixture::nextTurn();
  }
  // Adds entries a minute apart from 08:00, each in front of the last, so the highest number is
  // the newest and comes first. Every third one, starting with 0, is skipped and the rest are
  // taken.
  void logDoses(int count) {
    seed(fx.state(), Collection::history, [&](StateData& data) {
      for (int i = 0; i < count; ++i)
        data.history.prepend(std::make_shared<const HistoryEntry>(
            HistoryEntry{.at = dayAt(0, 8) + minutes(i), .kind = i % 3 ? QStringLiteral("taken") : QStringLiteral("skipped"),
                         .title = QStringLiteral("Dose %1").arg(i), .ref = QStringLiteral("r%1").arg(i)}));
    }, quietly);
  }
  QPushButton* button(const QString& name) { return window.findChild<QPushButton*>(name); }

  ViewFixture fx;
  FakeOpeners openers;
  QWidget window;
  QPointer<MedicationsPage> page;
};

TEST_F(MedicationsPageTest, TheEmptyHintShowsDespiteDoseHistory) {
  logDoses(3);
  open();
  EXPECT_TRUE(page->snapshot().empty);
  // Doses were logged, but with no medicines the page shows the hint alone and leaves the recent
  // list empty.
  EXPECT_TRUE(page->snapshot().recent.isEmpty());
  button(QStringLiteral("addFirstMed"))->click();
  EXPECT_EQ(openers.calls, QStringList{"medication new"});
}

TEST_F(MedicationsPageTest, CardsPerGroupAndTheNewestTwentyDoses) {
  const QString group = fx.state().saveMedication(
      {.name = "Metformin", .dose = "500 mg", .how = "with food", .times = {480, 1200}, .left = 30}, std::nullopt);
  fx.state().saveMedication({.name = "Ibuprofen", .sched = "asNeeded"}, std::nullopt);
  logDoses(25);
  open();
  const MedicationsPageSnapshot& s = page->snapshot();
  ASSERT_EQ(s.cards.size(), 2);
  const MedCardSnapshot metformin = medCardText(s.cards[0], fx.state().settings());
  EXPECT_EQ(metformin.title, "Metformin · 500 mg");
  // It is past 08:00, so the next dose is the one at 20:00 today.
  EXPECT_EQ(metformin.detail, "Every day at 08:00, 20:00 · with food · 30 left · next Today, 20:00");
  const MedCardSnapshot ibuprofen = medCardText(s.cards[1], fx.state().settings());
  EXPECT_EQ(ibuprofen.title, "Ibuprofen");
  EXPECT_EQ(ibuprofen.detail, "As needed, at least 4 h apart");
  // Of doses 0 to 24 the newest twenty are 24 down to 5. 24 divides by 3 and was skipped, while 23
  // and 5 do not and were taken.
  ASSERT_EQ(s.recent.size(), kRecentDoses);
  EXPECT_EQ(s.recent[0].text, "Skipped: Dose 24");
  EXPECT_FALSE(s.recent[0].taken);
  EXPECT_EQ(s.recent[0].when, "Today, 08:24");
  EXPECT_TRUE(s.recent[1].taken);
  EXPECT_EQ(s.recent[1].text, "Taken: Dose 23");
  EXPECT_EQ(s.recent.last().text, "Taken: Dose 5");

  // A card's object name is "med." and its group id, and a click passes that same id to the
  // opener.
  auto* card = page->findChild<QWidget*>(QStringLiteral("med.") + group);
  ASSERT_NE(card, nullptr);
  static_cast<QAbstractButton*>(card)->click();
  EXPECT_EQ(openers.calls, QStringList{"medication " + group});
}

TEST_F(MedicationsPageTest, TheAddActionIsAnIconBelow480) {
  for (const auto& [width, icon] : {std::pair{479, true}, std::pair{480, false}}) {
    window.resize(width, 700);
    open();
    SCOPED_TRACE(width);
    EXPECT_EQ(medicationsPageSnapshot(fx.state(), width).iconAdd, icon);
    EXPECT_EQ(button(QStringLiteral("addMed"))->isVisible(), icon);
    EXPECT_EQ(button(QStringLiteral("addMedText"))->isVisible(), !icon);
    // The old page must be gone before the next round, or the lookup by name could find its
    // buttons instead of the new ones.
    page->form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MedicationsPageTest, ADoseTakenElsewhereShowsAtOnce) {
  const QString group = fx.state().saveMedication({.name = "Metformin", .left = 30}, std::nullopt);
  open();
  fx.state().takeDose(fx.state().medGroup(group).first());
  // The page is already open and follows the state by itself; one turn is enough for the supply to
  // go from 30 to 29.
  ViewFixture::nextTurn();
  EXPECT_TRUE(medCardText(page->snapshot().cards[0], fx.state().settings()).detail.contains("29 left"));
  ASSERT_EQ(page->snapshot().recent.size(), 1);
  EXPECT_EQ(page->snapshot().recent[0].text, "Taken: Metformin");
}

TEST_F(MedicationsPageTest, AThousandMedicinesMakeOnlyTheCardsInView) {
  // Numbers padded to four digits have the same order as text and as numbers, so Medicine 0999
  // comes last either way.
  for (int i = 0; i < 1000; ++i)
    hold(fx.state(), Reminder{.title = QStringLiteral("Medicine %1").arg(i, 4, 10, QLatin1Char('0')),
                              .due = dayAt(1, 8),
                              .kind = ItemKind::medication});
  open();
  ASSERT_EQ(page->snapshot().cards.size(), 1000);
  const QList<MedCard*> made = page->findChildren<MedCard*>();
  EXPECT_GT(made.size(), 0);
  // The snapshot lists all 1000 medicines, but widgets are made only for the part in view. The
  // limit of 30 leaves room for changes in card height.
  EXPECT_LT(made.size(), 30);
  // The last card comes when scrolled to, with its text.
  auto* list = page->findChild<QAbstractScrollArea*>(QStringLiteral("medicationsList"));
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  // The card for the new scroll position is made in the next turn, so looking for it earlier could
  // find nothing.
  ViewFixture::nextTurn();
  auto* last = page->findChild<QWidget*>(QStringLiteral("med.") + page->snapshot().cards.last().group);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->accessibleName(), "Medicine 0999");
}

}  // namespace
}  // namespace mp::test
