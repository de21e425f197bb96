/*
 * Checks the rules behind the note editor without building a widget: joining dictated phrases,
 * making a reminder from a note, mapping and erasing on the sketch canvas, the first pen colour
 * and the menu entries. Most tests run a table of inputs through one function and compare plain
 * values. The cases lie mainly at the edges, such as a number exactly at a limit or an empty part.
 */
#include "ui/pages/notes/note_editor_snapshot.h"

#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/pages/notes/note_paper.h"
#include "ui/pages/notes/sketch_canvas.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mp;

namespace {

// U+2028, the Unicode line separator, stands in a phrase wherever a new checklist item starts.
const QString kNewItem(QChar(0x2028));

TEST(DictatedInto, JoinsTheFirstPartAndMakesItemsOfTheRest) {
  struct Case {
    QString body;
    QString phrase;
    QString wantBody;
    QStringList wantItems;
  };
  // In the third case the phrase splits into " Buy bread ", " Milk" and "Eggs ". Each part is
  // trimmed; the first joins the body after a space and the others become items. A body that ends
  // in a line break gets no extra space, and parts left empty by trimming are dropped.
  const Case cases[] = {
      {"", "Call the bank", "Call the bank", {}},
      {"Shopping\n", "Bread", "Shopping\nBread", {}},
      {"Shopping", " Buy bread " + kNewItem + " Milk" + kNewItem + "Eggs ", "Shopping Buy bread", {"Milk", "Eggs"}},
      // Only a list command: no text, no empty item.
      {"Shopping", kNewItem, "Shopping", {}},
      {"Shopping", kNewItem + "  " + kNewItem + "Tea", "Shopping", {"Tea"}},
  };
  for (const Case& c : cases) {
    const DictatedInto got = dictatedInto(c.body, c.phrase);
    EXPECT_EQ(got.body, c.wantBody) << c.phrase.toStdString();
    EXPECT_EQ(got.items, c.wantItems) << c.phrase.toStdString();
  }
}

TEST(NoteReminder, IsDueAtTheStartOfTheNextHourAndNamedAfterTheNote) {
  struct Case {
    Time now;
    Time due;
  };
  // Minutes and seconds are dropped and one hour is added, so one second past 14:00 already gives
  // 15:00. The last two cases carry over into the next day and the next year.
  const Case cases[] = {
      {Time::fromLocal(2026, 12, 16, 14, 59), Time::fromLocal(2026, 12, 16, 15, 0)},
      {Time::fromLocal(2026, 12, 16, 14, 0, 1), Time::fromLocal(2026, 12, 16, 15, 0)},
      {Time::fromLocal(2026, 12, 16, 23, 30), Time::fromLocal(2026, 12, 17, 0, 0)},
      {Time::fromLocal(2026, 12, 31, 23, 59, 59), Time::fromLocal(2027, 1, 1, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(startOfNextHour(c.now), c.due) << c.now.local().toString().toStdString();

  // Sets what now() returns in the calls below.
  test::FakeTime time(Time::fromLocal(2026, 12, 16, 14, 59));
  const Reminder named = noteReminder(Note{.title = "Call Anna", .body = "About the trip"}, now());
  EXPECT_EQ(named.title, "Call Anna");
  EXPECT_EQ(named.notes, "About the trip");
  EXPECT_EQ(named.due, Time::fromLocal(2026, 12, 16, 15, 0));
  // A note without a title falls back to a fixed name, as its body already goes into the
  // reminder's notes.
  EXPECT_EQ(noteReminder(Note{.body = "Something"}, now()).title, "Note reminder");
}

TEST(SketchCanvas, PadPixelsStretchToTheCanvasPerAxisWithoutClamping) {
  struct Case {
    QPointF pixel;
    QSizeF pad;
    QPointF want;
  };
  // The canvas is 1000 units on each side whatever the shape of the pad: 250 of 500 pixels across
  // and 125 of 250 down both give 500. In the last case 600 / 500 * 1000 is 1200 and -10 / 250 *
  // 1000 is -40.
  const Case cases[] = {
      {{250, 125}, {500, 250}, {500, 500}},
      {{500, 250}, {1000, 500}, {500, 500}},
      {{600, -10}, {500, 250}, {1200, -40}},  // past the edges: kept
  };
  for (const Case& c : cases) {
    const std::optional<QPointF> got = canvasPoint(c.pixel, c.pad);
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->x(), c.want.x());
    EXPECT_DOUBLE_EQ(got->y(), c.want.y());
  }
  // A pad without width or height takes no point: it could only be infinite.
  EXPECT_FALSE(canvasPoint({10, 10}, {0, 250}));
  EXPECT_FALSE(canvasPoint({10, 10}, {500, 0}));
  // A position that is not a number is refused as well, so it cannot end up among the points of a
  // stroke.
  EXPECT_FALSE(canvasPoint({10, 10}, {std::numeric_limits<double>::quiet_NaN(), 10}));
}

TEST(SketchCanvas, TheEraserTakesWholeStrokesWithinAStrictSquare) {
  const Stroke dot{.p = {100, 100}};
  const Stroke line{.p = {500, 500, 520, 500, 540, 500}};
  struct Case {
    QPointF at;
    qsizetype left;
  };
  // A stroke goes when one of its points is less than 14 away on x and on y. At (110, 110) the dot
  // is about 14.1 away in a straight line but 10 on each axis, so it goes.
  const Case cases[] = {
      {{113.9, 86.1}, 1},  // within 14 on both axes: the dot goes
      {{114, 100}, 2},     // 14 away is not within
      {{100, 114}, 2},
      {{110, 110}, 1},     // a corner of the square, outside a circle of 14
      {{553.9, 510}, 1},   // the line's last point
      {{530, 500}, 1},     // between two points of the line: both within reach
  };
  for (const Case& c : cases) {
    QList<Stroke> strokes{dot, line};
    // The return value must agree with the list: true exactly when a stroke was removed.
    EXPECT_EQ(eraseAt(strokes, c.at), c.left < 2) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(strokes.size(), c.left) << c.at.x() << "," << c.at.y();
  }
  QList<Stroke> odd{Stroke{.p = {100, 100, 900}}};  // a number without its pair is no point
  EXPECT_FALSE(eraseAt(odd, {900, 100}));
}

TEST(FirstPenColour, IsTheLastStrokesColourElseTheAccent) {
  EXPECT_EQ(firstPenColour(Note{}), 0xFF6C8CFFu);
  // The last stroke decides, not the first, so drawing goes on in the colour used most recently.
  EXPECT_EQ(firstPenColour(Note{.strokes = {Stroke{.c = 0xFF3DD68C}, Stroke{.c = 0xFFFFB547}}}), 0xFFFFB547u);
}

TEST(NoteMenus, ColoursKeyTheStoredValueAndTheMoreMenuFollowsTheArchive) {
  const QList<MenuEntry> light = noteColourMenu(false);
  ASSERT_EQ(light.size(), 8);
  EXPECT_EQ(light[0].label, "Default");
  EXPECT_FALSE(noteColourOfKey(light[0].key));
  EXPECT_EQ(light[5].label, "Rose");
  // The key carries the dark value in either theme, while the swatch follows the theme: the light
  // twin in light, the dark value itself in dark. A note thus stores the same colour whichever
  // theme it was picked in.
  EXPECT_EQ(noteColourOfKey(light[5].key), 0xFF3A1F2Au);
  EXPECT_EQ(light[5].swatch, 0xFFFFE4EAu);
  EXPECT_EQ(noteColourMenu(true)[5].swatch, 0xFF3A1F2Au);

  QStringList labels;
  for (const MenuEntry& e : noteMoreMenu(Note{.archived = true})) labels << e.label;
  EXPECT_EQ(labels, (QStringList{"Move to folder…", "Remind me about this", "Unarchive", "Delete"}));
  EXPECT_EQ(noteMoreMenu(Note{})[2].label, "Archive");
}

}  // namespace
