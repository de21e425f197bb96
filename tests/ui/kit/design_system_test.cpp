/*
 * Checks the small display widgets and the theme helpers they draw with by building them directly
 * and reading back colours, sizes, margins and painted pixels. The tests share no state: each
 * builds its own dark theme and widgets. Animations are moved by setting their clock, and clicks
 * are made by direct calls, so results can be read at once without running an event loop. Where a
 * getter can't tell enough, a test paints into a transparent image and reads the alpha of chosen
 * pixels.
 */
#include "core/settings/settings.h"
#include "support/qstring_printer.h"
#include "ui/kit/brand_gradient.h"
#include "ui/kit/brand_mark.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/empty_placeholders.h"
#include "ui/kit/grid_shortcut.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/page_header.h"
#include "ui/kit/pill.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/readable.h"
#include "ui/kit/shortcut_chip.h"
#include "ui/kit/sizes.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/theme_style.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace mp {
namespace {

// Default Settings go in on each call, so tests compare against palette entries of the same build
// and don't depend on stored preferences.
Theme dark() { return buildTheme(Settings{}, Brightness::dark); }

// The ring's drawn value once its animation has run to the end.
double settled(ProgressRing& ring) {
  // Moving the clock to the full duration makes the animation deliver its end value at once, so no
  // real time passes.
  ring.animation()->setCurrentTime(ring.animation()->duration());
  return ring.drawnValue();
}

// Out of range input is pulled into 0 to 1: 1.5 settles at 1.0 and -0.2 becomes 0. Each new value
// animates from what was last drawn.
TEST(ProgressRing, ClampsAndAnimatesFromTheLastDrawnValue) {
  ProgressRing ring(dark(), 1.5, 72);
  EXPECT_EQ(ring.drawnValue(), 0);  // nothing drawn before it is shown
  ring.show();
  EXPECT_DOUBLE_EQ(settled(ring), 1.0);
  ring.setValue(-0.2);
  EXPECT_EQ(ring.value(), 0);
  // The ring is now falling from 1 to 0. At half the time an ease-out cubic has covered 1 - 0.5 *
  // 0.5 * 0.5 = 0.875 of the way, which leaves about 0.125 drawn and fits both bounds below.
  ring.animation()->setCurrentTime(250);
  const double halfway = ring.drawnValue();
  // Ease-out cubic: more than half the way after half the time.
  EXPECT_LT(halfway, 0.5);
  EXPECT_GT(halfway, 0.0);
  EXPECT_DOUBLE_EQ(settled(ring), 0.0);
  ring.setValue(0.5);
  // The previous run settled at 0, so this one must start there and not at an older value.
  EXPECT_EQ(ring.animation()->startValue().toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(settled(ring), 0.5);
}

// Starting from a transparent image makes alpha tell what was painted. The track colour has alpha
// 0x17, which is 23, and the value colour has alpha 255, so the limit of 40 used by the test
// separates track from arc.
QImage paintedRing(double value) {
  QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintRing(p, QRectF(0, 0, 72, 72), value, 7, 0x17FFFFFF, 0xFF6C8CFF);
  return image;
}

TEST(ProgressRing, PainterDrawsTrackAloneAtZeroAndAClosedRingAtOne) {
  const QImage empty = paintedRing(0);
  const QImage full = paintedRing(1);
  // Left edge of the ring (9 o'clock): the last quarter of the arc.
  const QColor emptyLeft = empty.pixelColor(3, 36);
  // The stroke is 7 wide at the edge of a 72 box, so a pixel 3 in from the left at mid height lies
  // inside it.
  const QColor fullLeft = full.pixelColor(3, 36);
  EXPECT_LT(emptyLeft.alpha(), 40);
  EXPECT_EQ(fullLeft.alpha(), 255);
  // Stroke stays inside the box: the corners are untouched.
  EXPECT_EQ(full.pixelColor(0, 0).alpha(), 0);
  // The arc starts at 12 o'clock and runs clockwise. A quarter therefore covers the pixel just
  // past the top, while 9 o'clock still shows the track alone.
  const QColor top = paintedRing(0.25).pixelColor(36, 3);
  EXPECT_EQ(top.alpha(), 255);
  EXPECT_LT(paintedRing(0.25).pixelColor(3, 36).alpha(), 40);
}

TEST(Pill, SolidTextContrastsWithItsColour) {
  const Theme t = dark();
  // A solid pill picks its text colour from its fill: near black on pale yellow, white on indigo.
  EXPECT_EQ(Pill(t, QStringLiteral("3"), 0xFFFFF59D, true).textColor(), 0xFF0B0D12u);
  EXPECT_EQ(Pill(t, QStringLiteral("3"), 0xFF3F51B5, true).textColor(), 0xFFFFFFFFu);
  const Pill soft(t, QStringLiteral("Label"));
  EXPECT_EQ(soft.textColor(), t.colors.muted);
  // Without a colour of its own the soft pill uses the muted colour twice, in full for the text
  // and at 0.14 opacity for the fill.
  EXPECT_EQ(soft.fillColor(), withOpacity(t.colors.muted, 0.14));
  const Pill small(t, QStringLiteral("7"), std::nullopt, true, 11);
  EXPECT_GE(small.sizeHint().width(), small.sizeHint().height());  // never narrower than round
}

// A count of zero creates no pill or badge at all, so callers must expect null from the getters.
TEST(Counts, ZeroShowsNoPillOrBadge) {
  const Theme t = dark();
  EXPECT_EQ(ShortcutChip(t, QStringLiteral("shopping_cart"), QStringLiteral("Shopping"), {}, 0).pill(), nullptr);
  EXPECT_EQ(GridShortcut(t, QStringLiteral("mail"), QStringLiteral("Mail"), {}, std::nullopt, 0).badge(), nullptr);
  const ShortcutChip chip(t, QStringLiteral("shopping_cart"), QStringLiteral("Shopping"), {}, 4, 0xFFFFB547);
  ASSERT_NE(chip.pill(), nullptr);
  EXPECT_EQ(chip.pill()->text(), "4");
  EXPECT_EQ(chip.pill()->fillColor(), 0xFFFFB547u);
  const GridShortcut grid(t, QStringLiteral("mail"), QStringLiteral("Mail"), {}, std::nullopt, 12);
  ASSERT_NE(grid.badge(), nullptr);
  // No colour was passed here, so this is the badge's own default, whereas the chip above takes
  // the colour it was given.
  EXPECT_EQ(grid.badge()->fillColor(), 0xFFFF5C6Cu);
}

// click() runs the action before it returns, so the shared counter can be read straight away.
TEST(Tappables, RunTheirActionOnClick) {
  int taps = 0;
  ShortcutChip chip(dark(), QStringLiteral("medication"), QStringLiteral("Medications"), [&] { ++taps; });
  chip.click();
  NavRow row(dark(), QStringLiteral("tune"), QStringLiteral("General"), QString(), std::nullopt, [&] { ++taps; });
  row.click();
  EXPECT_EQ(taps, 2);
}

TEST(NavRow, IconColourAndSelection) {
  const Theme t = dark();
  NavRow plain(t, QStringLiteral("tune"), QStringLiteral("General"), QString(), std::nullopt, {});
  EXPECT_EQ(plain.icon()->color(), t.colors.muted);
  EXPECT_EQ(plain.fill(), 0u);
  plain.setSelected(true);
  EXPECT_EQ(plain.icon()->color(), t.colors.primary);
  // Selection changes three things together: icon colour, a 0.13 tint behind the row and a bold
  // title. Unselected, the fill is 0, which is fully transparent.
  EXPECT_EQ(plain.fill(), withOpacity(t.colors.primary, 0.13));
  EXPECT_EQ(plain.title()->font().weight(), QFont::Bold);
  // A colour given to the row wins over the theme's muted and primary for the icon.
  NavRow colored(t, QStringLiteral("mic"), QStringLiteral("Voice"), QStringLiteral("Speech"), 0xFF7DD3FC, {}, true);
  EXPECT_EQ(colored.icon()->color(), 0xFF7DD3FCu);
  EXPECT_EQ(plain.findChild<QWidget*>(QStringLiteral("row.chevron")) != nullptr, true);
  // The last argument asks for the compact form, which drops the chevron and uses an icon 30 wide.
  NavRow compact(t, QStringLiteral("tune"), QStringLiteral("General"), QString(), std::nullopt, {}, false, true);
  EXPECT_EQ(compact.findChild<QWidget*>(QStringLiteral("row.chevron")), nullptr);
  EXPECT_EQ(compact.icon()->width(), 30);
}

TEST(Sizes, PhoneBelowSixHundred) {
  EXPECT_TRUE(Sizes::phone(599.9));
  EXPECT_FALSE(Sizes::phone(600.0));
  QWidget window;
  window.resize(599, 400);
  // The child is never resized, so the change of answer below shows that the widget overload
  // measures the window around it.
  auto* child = new QWidget(&window);
  EXPECT_TRUE(Sizes::phone(child));
  window.resize(600, 400);
  EXPECT_FALSE(Sizes::phone(child));
}

// The header sits in no layout, so its title size and margins must follow the window's width. 600
// already counts as wide.
TEST(PageHeader, WideSizesFromSixHundred) {
  QWidget window;
  auto* header = new PageHeader(dark(), QStringLiteral("Shopping"), QStringLiteral("3 items"), {}, std::nullopt, &window);
  window.resize(600, 300);
  window.show();
  EXPECT_EQ(header->titleSize(), 26);
  EXPECT_EQ(header->layout()->contentsMargins(), QMargins(24, 20, 16, 8));
  window.resize(599, 300);
  EXPECT_EQ(header->titleSize(), 24);
  EXPECT_EQ(header->layout()->contentsMargins(), QMargins(16, 12, 6, 8));
  // Margins passed in by the caller stay as they are, even when adapt() is told of a wide window.
  PageHeader padded(dark(), QStringLiteral("T"), QString(), {}, QMargins(1, 2, 3, 4));
  padded.adapt(900);
  EXPECT_EQ(padded.layout()->contentsMargins(), QMargins(1, 2, 3, 4));
}

TEST(Readable, NarrowChildSitsAtTheTopCentre) {
  auto* page = new QWidget;
  Readable wide(page, 900);
  wide.resize(1400, 700);
  wide.show();
  // Spare width is split evenly: (1400 - 900) / 2 = 250. At 800 there is none, so the page fills
  // the holder.
  EXPECT_EQ(page->geometry(), QRect(250, 0, 900, 700));
  wide.resize(800, 500);
  EXPECT_EQ(page->geometry(), QRect(0, 0, 800, 500));
  auto* narrow = new QWidget;
  narrow->setMaximumWidth(300);
  Readable holder(narrow, 900);
  holder.resize(1000, 600);
  holder.show();
  // The child's own maximum of 300 beats the limit of 900, which gives (1000 - 300) / 2 = 350.
  EXPECT_EQ(narrow->geometry(), QRect(350, 0, 300, 600));
}

TEST(BrandMark, UsesTheIconOrFallsBackToTheGradient) {
  const BrandMark mark(dark(), 30);
  EXPECT_TRUE(mark.hasIcon());
  BrandMark missing(dark(), 30, nullptr, QStringLiteral(":/brand/none.png"));
  EXPECT_FALSE(missing.hasIcon());
  QImage drawn(missing.size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, which would otherwise fill the corner
  // that must stay transparent.
  missing.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(drawn.pixelColor(15, 2).alpha(), 255);
  EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);  // rounded corner
}

TEST(BrandGradient, RunsFromTheColourTowardsViolet) {
  const QLinearGradient g = brandGradient(0xFF6C8CFF, QRectF(0, 0, 10, 20));
  EXPECT_EQ(g.start(), QPointF(0, 0));
  // The gradient runs corner to corner, so its end point follows the rectangle's size.
  EXPECT_EQ(g.finalStop(), QPointF(10, 20));
  EXPECT_EQ(g.stops().front().second.rgba(), 0xFF6C8CFFu);
  EXPECT_EQ(g.stops().back().second.rgba(), mix(0xFF6C8CFF, kBrandViolet, 0.55));
}

TEST(EmptyPlaceholders, ShowNothing) {
  const SetupBanner banner;
  const WebWelcome welcome;
  EXPECT_EQ(banner.size(), QSize(0, 0));
  EXPECT_EQ(welcome.size(), QSize(0, 0));
  // One check is already counted after construction, though the banner was never shown.
  EXPECT_EQ(banner.checks(), 1);
}

}  // namespace
}  // namespace mp
