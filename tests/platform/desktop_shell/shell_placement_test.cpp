/*
 * Checks the pure functions that decide where the shell's windows go, how large the main window
 * is, which display is meant and what closing does. Displays are built by hand with a work area as
 * position and size, so no screen is needed and the expected numbers follow from plain arithmetic.
 * Most tests are tables whose rows run through one function. Placement turns a display and an
 * offset into a point on the desktop, and remembering the geometry goes the other way.
 */
#include "platform/desktop_shell/shell_placement.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// A and B share the edge x = 1920: A ends there and B begins there, which the geometry cases below
// depend on.
const DisplayInfo A{.id = "A", .label = "A", .position = {0, 0}, .size = {1920, 1040}, .primary = true};
const DisplayInfo B{.id = "B", .label = "B", .position = {1920, 0}, .size = {1280, 800}};

// With no display the area counts as 1920×1040 at the origin, so top right gives 1920 - 320 - 16 =
// 1584. The margin has no effect on a centred window, as the row with 99 shows.
TEST(Place, EveryAnchorInTheWorkArea) {
  const DisplayInfo right{.id = "R", .position = {1920, 40}, .size = {1920, 1040}};
  struct Case {
    const DisplayInfo* display;
    QSizeF window;
    WidgetAnchor anchor;
    QPointF custom;
    double margin;
    QPointF expected;
  };
  // A custom point is held between the area's top left and 60 short of its right and bottom edges:
  // on B, y = 9000 becomes 800 - 60 = 740. A centred window larger than the area is not held
  // inside: (1280 - 2000) / 2 = -360.
  const Case cases[] = {
      {nullptr, {320, 460}, WidgetAnchor::topLeft, {}, 16, {16, 16}},
      {nullptr, {320, 460}, WidgetAnchor::topCenter, {}, 16, {800, 16}},
      {nullptr, {320, 460}, WidgetAnchor::topRight, {}, 16, {1584, 16}},
      {nullptr, {320, 460}, WidgetAnchor::bottomLeft, {}, 16, {16, 564}},
      {nullptr, {320, 460}, WidgetAnchor::bottomRight, {}, 16, {1584, 564}},
      {nullptr, {320, 460}, WidgetAnchor::center, {}, 16, {800, 290}},
      {nullptr, {320, 460}, WidgetAnchor::center, {}, 99, {800, 290}},
      {nullptr, {320, 460}, WidgetAnchor::custom, {100, 200}, 16, {100, 200}},
      {&right, {320, 460}, WidgetAnchor::topRight, {}, 24, {1920 + 1576, 64}},
      {&right, {320, 460}, WidgetAnchor::custom, {5000, -20}, 16, {3780, 40}},
      {&B, {400, 176}, WidgetAnchor::topRight, {}, 24, {1920 + 856, 24}},
      {&B, {2000, 1000}, WidgetAnchor::center, {}, 16, {1920 - 360, -100}},
      {&B, {320, 460}, WidgetAnchor::custom, {-5, 9000}, 16, {1920, 740}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeWindow(c.display, c.window, c.anchor, c.custom, c.margin), c.expected)
        << enumName(c.anchor) << " on " << (c.display ? c.display->id.toStdString() : "none");
}

TEST(Place, TheCustomPointStaysOnItsDisplay) {
  const DisplayInfo d{.id = "D", .position = {1920, 0}, .size = {1920, 1040}};
  EXPECT_EQ(placeWindow(&d, {320, 460}, WidgetAnchor::custom, {5000, -20}), QPointF(3780, 0));
}

// The size is 72 % of the width and 82 % of the height, at most 1360×900 and at least 620 high:
// 680 × 0.82 = 557.6 is raised to 620. Without a display the area counts as 1400×900.
TEST(MainWindowSize, ShareOfTheWorkAreaWithinBounds) {
  const DisplayInfo full{.size = {1920, 1040}};
  const DisplayInfo small{.size = {1280, 680}};
  const DisplayInfo huge{.size = {3840, 2160}};
  EXPECT_EQ(mainWindowSize(&full), QSizeF(1360, 852.8));
  EXPECT_EQ(mainWindowSize(&small), QSizeF(921.6, 620));
  EXPECT_EQ(mainWindowSize(nullptr), QSizeF(1008, 738));
  EXPECT_EQ(mainWindowSize(&huge), QSizeF(1360, 900));
}

// The number is used only when the name is empty. Both sides are rounded, so 1080.6 reads 1081.
TEST(DisplayLabel, NameOrNumberThenTheRoundedFullSize) {
  EXPECT_EQ(displayLabel("HDMI-1", 1, {1920.4, 1080.6}), "HDMI-1  (1920×1081)");
  EXPECT_EQ(displayLabel("", 2, {1280, 800}), "Display 2  (1280×800)");
}

TEST(DisplayFor, TheIdElseThePrimaryElseTheFirst) {
  const DisplayInfo C{.id = "C"};
  EXPECT_EQ(displayFor({}, QString("A")), nullptr);
  EXPECT_EQ(displayFor({B, A}, QString("B"))->id, "B");
  EXPECT_EQ(displayFor({B, A}, QString("gone"))->id, "A") << "unplugged: the primary";
  EXPECT_EQ(displayFor({B, A}, std::nullopt)->id, "A");
  EXPECT_EQ(displayFor({B, C}, QString("gone"))->id, "B") << "no primary: the first";
}

// The setting matters only in app mode; an alert is dismissed and the widget hidden either way.
TEST(CloseAction, PerModeAndSetting) {
  EXPECT_EQ(closeAction(ShellMode::app, true), CloseAction::enterWidget);
  EXPECT_EQ(closeAction(ShellMode::app, false), CloseAction::hide);
  EXPECT_EQ(closeAction(ShellMode::alert, true), CloseAction::dismissAlerts);
  EXPECT_EQ(closeAction(ShellMode::alert, false), CloseAction::dismissAlerts);
  EXPECT_EQ(closeAction(ShellMode::widget, true), CloseAction::hide);
  EXPECT_EQ(closeAction(ShellMode::widget, false), CloseAction::hide);
}

TEST(RememberedGeometry, TheLastDisplayHoldingTheCentreWins) {
  struct Case {
    const char* what;
    QList<DisplayInfo> displays;
    // The display remembered so far, kept when no display holds the window's centre.
    std::optional<QString> widgetDisplay;
    QRectF bounds;
    std::optional<QString> id;
    QPointF offset;
  };
  const DisplayInfo mirror{.id = "M", .position = {0, 0}, .size = {1920, 1040}};
  // The offset is measured from the chosen display. In the third row the centre is 1760 + 160 =
  // 1920, which A excludes and B includes, so x becomes 1760 - 1920 = -160. Off every display, the
  // remembered B still serves as origin: 5000 - 1920 = 3080.
  const Case cases[] = {
      {"centre on B", {A, B}, QString("A"), {2100, 50, 320, 460}, QString("B"), {180, 50}},
      {"centre on A", {A, B}, QString("B"), {1700, 50, 320, 460}, QString("A"), {1700, 50}},
      {"centre on the right edge of A belongs to B", {A, B}, QString("A"), {1760, 0, 320, 100}, QString("B"), {-160, 0}},
      {"centre off every display", {A, B}, QString("B"), {5000, 5000, 320, 460}, QString("B"), {3080, 5000}},
      {"two displays hold it", {A, mirror}, QString("A"), {10, 10, 320, 460}, QString("M"), {10, 10}},
      {"no displays", {}, QString("X"), {30, 40, 320, 460}, QString("X"), {30, 40}},
  };
  for (const Case& c : cases) {
    const WidgetGeometry g = rememberedGeometry(c.displays, c.widgetDisplay, c.bounds);
    EXPECT_EQ(g.displayId, c.id) << c.what;
    EXPECT_EQ(QPointF(g.x, g.y), c.offset) << c.what;
    EXPECT_EQ(QSizeF(g.width, g.height), c.bounds.size()) << c.what;
  }
}

TEST(ShellModeText, NamesTheValue) {
  EXPECT_EQ(shellModeText(ShellMode::widget), "ShellMode.widget");
  EXPECT_EQ(shellModeText(ShellMode::app), "ShellMode.app");
  EXPECT_EQ(shellModeText(ShellMode::alert), "ShellMode.alert");
}

}  // namespace
