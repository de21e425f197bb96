// Renders every design-system widget, the snack bar, a sheet, a menu and a
// dialog in both themes into PNGs under the build folder, for a person to look at.
#include "core/settings/settings.h"
#include "ui/kit/brand_gradient.h"
#include "ui/kit/brand_mark.h"
#include "ui/kit/grid_shortcut.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/page_header.h"
#include "ui/kit/pill.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/qt_presenter.h"
#include "ui/kit/shortcut_chip.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace mp {
namespace {

// The form gallery writes to the same folder, so picture names must differ between the two; here
// they end in _widgets, _snackbar, _menu, _sheet or _dialog.
const QString kKitGalleryFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// Shows brandGradient() on a plain rounded box, so the gradient can be judged without an icon on
// top of it.
class Swatch : public QWidget {
 public:
  explicit Swatch(Argb color) : _color(color) { setFixedSize(120, 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The gradient is built from the widget's own rectangle, so it runs across the full 120 x 30
    // whatever the colour.
    p.setBrush(brandGradient(_color, QRectF(rect())));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }

 private:
  Argb _color;
};

// Puts widgets side by side in a new box. Adding them to the layout makes them children of the
// box, so the caller only has to place the box, and they are deleted with it.
QWidget* row(std::initializer_list<QWidget*> widgets) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  for (QWidget* w : widgets) layout->addWidget(w);
  // The stretch takes the spare width, which keeps the widgets together on the left.
  layout->addStretch(1);
  return box;
}

// The kind is stored as a dynamic property on the button. With null the property stays unset,
// which gives the plain button.
QPushButton* button(const QString& text, const char* kind = nullptr) {
  auto* b = new QPushButton(text);
  if (kind) b->setProperty("kind", QString::fromLatin1(kind));
  return b;
}

// Builds the sample page from top to bottom, one row per group of widgets. The window has no
// parent, so the caller owns it, and everything else hangs below it. Nothing is shown here,
// because the rings are to be settled after showing.
QWidget* page(const Theme& t) {
  auto* window = new QWidget;
  // Makes the window paint its own background, which the test later reads back from a pixel.
  window->setAutoFillBackground(true);
  window->resize(760, 900);
  auto* column = new QVBoxLayout(window);
  // There are no side margins here, so the header can span the full width; the inner column adds
  // 24 on each side for the rest. The 16 at the bottom stay empty, and the test reads its
  // background pixel there.
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(14);
  auto* add = new QPushButton(QStringLiteral("Add"));
  add->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 18));
  column->addWidget(new PageHeader(t, QStringLiteral("Shopping"), QStringLiteral("12 items · 3 bought today"),
                                   {add, button(QStringLiteral("Clear"), "outlined")}));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(24, 0, 24, 0);
  body->setSpacing(14);
  column->addLayout(body);

  auto* percent = new QLabel(QStringLiteral("62%"));
  percent->setFont(themeFont(t, t.text.titleMedium));
  // The label is handed to the ring and not to a layout, so the ring is what places it.
  auto* ring = new ProgressRing(t, 0.62, 72, 7, percent);
  // A ring at 0 shows the bare track next to the filled one.
  auto* emptyRing = new ProgressRing(t, 0, 64, 7);
  // The second mark points to an icon that doesn't exist, so the fallback gradient appears beside
  // the real icon.
  body->addWidget(row({new BrandMark(t, 30), new BrandMark(t, 30, nullptr, QStringLiteral(":/none.png")),
                       new Swatch(t.colors.primary), ring, emptyRing}));
  body->addWidget(row({new SoftIcon(QStringLiteral("shopping_cart"), t.colors.primary, 38),
                       new SoftIcon(QStringLiteral("medication"), 0xFFFF8A4C, 38),
                       new SoftIcon(QStringLiteral("notifications"), 0xFFFF5C6C, 30),
                       new Pill(t, QStringLiteral("3"), 0xFFFFF59D, true, 11),
                       new Pill(t, QStringLiteral("12"), t.colors.primary, true, 11),
                       new Pill(t, QStringLiteral("Dairy"), 0xFF7DD3FC, false, 12.5),
                       new Pill(t, QStringLiteral("Muted label"), std::nullopt, false, 12.5)}));
  // The middle chip has a count of 0 and so shows no pill, between two that do.
  body->addWidget(row({new ShortcutChip(t, QStringLiteral("shopping_cart"), QStringLiteral("Shopping"), {}, 4),
                       new ShortcutChip(t, QStringLiteral("event_repeat"), QStringLiteral("Routines"), {}, 0, 0xFF7DD3FC),
                       new ShortcutChip(t, QStringLiteral("medication"), QStringLiteral("Medications"), {}, 2, 0xFFFFB547)}));
  // Both columns get fixed widths so they fit in one row: 240 + 12 + 380 = 632, within the 760 -
  // 48 = 712 left between the side margins.
  auto* nav = new QWidget;
  nav->setFixedWidth(240);
  auto* navColumn = new QVBoxLayout(nav);
  navColumn->setContentsMargins(0, 0, 0, 0);
  navColumn->setSpacing(2);
  navColumn->addWidget(new NavRow(t, QStringLiteral("tune"), QStringLiteral("General"), QString(), std::nullopt, {}, true, true));
  navColumn->addWidget(new NavRow(t, QStringLiteral("palette"), QStringLiteral("Appearance"), QString(), std::nullopt, {}, false, true));
  navColumn->addWidget(new NavRow(t, QStringLiteral("mic"), QStringLiteral("Voice and speech output"), QString(), std::nullopt, {}, false, true));
  auto* index = new QWidget;
  index->setFixedWidth(380);
  auto* indexColumn = new QVBoxLayout(index);
  indexColumn->setContentsMargins(0, 0, 0, 0);
  indexColumn->addWidget(new NavRow(t, QStringLiteral("notifications_active"), QStringLiteral("Alerts"),
                                    QStringLiteral("Intensity, snooze, quiet time"), 0xFFFF5C6C, {}));
  indexColumn->addWidget(new NavRow(t, QStringLiteral("sync"), QStringLiteral("Sync and devices"),
                                    QStringLiteral("Signed in, last sync 2 min ago"), std::nullopt, {}, true));
  body->addWidget(row({nav, index}));
  // Covers the badge cases in one row: a single digit, no count given, an explicit 0 that shows no
  // badge, and three digits.
  body->addWidget(row({new GridShortcut(t, QStringLiteral("mail"), QStringLiteral("Mail"), {}, std::nullopt, 3),
                       new GridShortcut(t, QStringLiteral("history"), QStringLiteral("History"), {}),
                       new GridShortcut(t, QStringLiteral("devices"), QStringLiteral("Devices and phone link"), {},
                                        0xFF7DD3FC, 0),
                       new GridShortcut(t, QStringLiteral("sms"), QStringLiteral("Phone"), {}, 0xFFFFB547, 128)}));
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(QStringLiteral("Add an item"));
  auto* check = new QCheckBox(QStringLiteral("Done"));
  check->setChecked(true);
  body->addWidget(row({button(QStringLiteral("Save")), button(QStringLiteral("Cancel"), "outlined"),
                       button(QStringLiteral("Later"), "text"), edit, check}));
  // Takes the height left over, so the rows stay at the top at their natural size.
  body->addStretch(1);
  return window;
}

// Grabs the widget with its children and writes it as a PNG. A failed write is recorded with its
// path and ends only this helper, so the remaining pictures are still made.
void saveShot(QWidget* w, const QString& name) {
  const QString path = kKitGalleryFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

// Moves every ring below the widget to the end of its animation. Call it after show(), since a
// ring draws nothing before it is shown; without it the picture would catch the rings part way.
void settleRings(QWidget* w) {
  for (auto* ring : w->findChildren<ProgressRing*>())
    ring->animation()->setCurrentTime(ring->animation()->duration());
}

// Each round goes from the page through snack bar, menu and sheet to the dialog on the same
// window. The presenter's calls return at once, so the test can take a picture while each one is
// open.
TEST(Gallery, EveryWidgetInBothThemes) {
  QDir().mkpath(kKitGalleryFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    // Owned per round, so the window and all its widgets are gone before the next theme is
    // applied.
    std::unique_ptr<QWidget> window(page(t));
    window->show();
    settleRings(window.get());
    QCoreApplication::processEvents();
    saveShot(window.get(), tag + QStringLiteral("_widgets"));
    // Two pixels in from the bottom right corner lies inside the empty bottom margin, so only the
    // window's background can show there.
    EXPECT_EQ(window->grab().toImage().pixel(window->width() - 2, window->height() - 2), t.colors.background);

    QtPresenter presenter(t);
    auto snack = presenter.snackbar(window.get(), {.text = QStringLiteral("Reminder deleted"), .action = QStringLiteral("Undo")});
    QCoreApplication::processEvents();
    saveShot(window.get(), tag + QStringLiteral("_snackbar"));

    // Some button from the page will do; the menu only needs a widget to attach to.
    auto* anchor = window->findChild<QPushButton*>();
    auto menu = presenter.menu(anchor, {{.key = QStringLiteral("edit"), .label = QStringLiteral("Edit"), .icon = QStringLiteral("edit")},
                                        {.key = QStringLiteral("move"), .label = QStringLiteral("Move to list"), .icon = QStringLiteral("drive_file_move")},
                                        {.key = QStringLiteral("delete"), .label = QStringLiteral("Delete"), .icon = QStringLiteral("delete"),
                                         .destructive = true, .separatorBefore = true}});
    // The menu is created below its anchor. It is a window of its own, so a grab of the page
    // wouldn't contain it and it is saved separately.
    auto* popup = anchor->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    saveShot(popup, tag + QStringLiteral("_menu"));
    // Closes the menu without a choice before the sheet opens.
    popup->hide();

    // The content callback is given a function for reporting a choice, which isn't needed for a
    // picture. It holds the theme by reference, and the theme outlives the sheet because both
    // belong to this round.
    auto sheet = presenter.sheet(window.get(), {.title = QStringLiteral("More"), .content = [&t](auto) {
      auto* grid = new QWidget;
      auto* layout = new QHBoxLayout(grid);
      layout->addWidget(new GridShortcut(t, QStringLiteral("shopping_cart"), QStringLiteral("Shopping"), {}, std::nullopt, 2));
      layout->addWidget(new GridShortcut(t, QStringLiteral("history"), QStringLiteral("History"), {}));
      layout->addWidget(new GridShortcut(t, QStringLiteral("settings"), QStringLiteral("Settings"), {}));
      layout->addStretch(1);
      return grid;
    }});
    QCoreApplication::processEvents();
    saveShot(window.get(), tag + QStringLiteral("_sheet"));

    // The message contains a tag on purpose: the picture shows whether it is printed as typed.
    auto confirm = presenter.confirm(window.get(), {.title = QStringLiteral("Delete this note?"),
                                                    .message = QStringLiteral("It is removed from every device. <b>Not</b> rich text."),
                                                    .confirmLabel = QStringLiteral("Delete"),
                                                    .destructive = true});
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("dialog"));
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    saveShot(dialog, tag + QStringLiteral("_dialog"));
    // Ends the question before the round is over, and the pass below lets what follows from it run
    // while window and presenter still exist.
    dialog->reject();
    QCoreApplication::processEvents();
  }
  // The style was set on the application, not on the window, so deleting the window doesn't undo
  // it.
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace mp
