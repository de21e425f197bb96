// Renders the desktop widget with its add panels, undo bars and mini notes in
// both themes at 320 wide and both font scales, into PNGs under the build
// folder for a person to look at.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/scripted_presenter.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/widget_undo_bar.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Each test hands render a name and a function that arranges the view, and gets four pictures: two
// themes times two font scales. Nothing is compared, so a change in looks does not fail these
// tests.
class WidgetRowsGallery : public testing::Test {
 protected:
  // The time is 9:00 on day 0, so the 8:00 reminder and yesterday's permit are already late while
  // the dentist at 16:00 is still ahead. The three pinned notes differ in shape: a coloured
  // checklist, a long uncoloured text, and a text without a title.
  WidgetRowsGallery() : state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
    hold(state, {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8)});
    hold(state, {.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 16)});
    hold(state, {.title = QStringLiteral("Renew the parking permit"), .due = dayAt(-1, 17)});
    auto packing = std::make_shared<Note>(Note{.title = QStringLiteral("Packing for Lisbon"), .color = 0xFFFFE08A,
                                               .pinned = true});
    for (const char* t : {"Passport", "Charger", "Sunglasses", "Swimming things", "Book", "Adapter"})
      packing->checklist.append(SubTask{.text = QString::fromUtf8(t)});
    // One of the six items is done, leaving five open, one more than the four lines a mini note
    // shows.
    packing->checklist[1].done = true;
    auto code = std::make_shared<Note>(Note{
        .title = QStringLiteral("Door code"),
        .body = QStringLiteral("4711 at the front, then the second door on the left; the key is under the blue pot "
                               "by the stairs, and the bins go out on Thursday evening."),
        .pinned = true});
    auto plain = std::make_shared<Note>(Note{.body = QStringLiteral("Ask Sam about the bike"), .color = 0xFF3A4A7A,
                                             .pinned = true});
    test::seed(state, Collection::notes, [&](StateData& d) { d.notes << packing << code << plain; }, test::quietly);
  }
  // The style sheet is set on the application, which outlives this fixture. Left in place, it
  // would also style widgets made by later tests in the same process.
  ~WidgetRowsGallery() override { qApp->setStyleSheet(QString()); }

  void render(const QString& name, const std::function<void(WidgetView&)>& arrange) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      // The view keeps a pointer to this theme, so the theme must outlive it. It does, as every
      // view ends with its own round of the inner loop.
      const Theme t = buildTheme(Settings{}, b);
      applyTheme(*qApp, t);
      for (const double scale : {1.0, 1.5}) {
        // Set before the view is built, so that its first layout already uses the scale.
        state.updateSettings([scale](Settings& s) { s.widgetFontScale = scale; });
        internals(state).active().clear();
        WidgetView view({.state = &state, .presenter = &presenter, .theme = &t});
        view.resize(320, 520);
        view.show();
        arrange(view);
        // Work done in one turn of the event loop can queue more for the next, so several turns
        // pass before the picture is taken. After a single turn it could show a half-finished
        // layout.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        // The name carries every varying part, so no picture overwrites another: the note panel in
        // the dark theme at the larger scale is widget_note_panel_dark_s1.5.
        test::saveToGallery(&view, QStringLiteral("widget_%1_%2_s%3")
                                       .arg(name, b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                            scale == 1.0 ? QStringLiteral("1") : QStringLiteral("1.5")));
      }
    }
  }

  test::StateFixture f{dayAt(0, 9)};
  AppState& state;
  test::ScriptedPresenter presenter;
};

TEST_F(WidgetRowsGallery, TheNotePanelWithADeleteToUndo) {
  render(QStringLiteral("note_panel"), [](WidgetView& v) {
    v.toggleAdd(AddKind::note);
    // The undo does nothing because only the bar's look matters here. The long title shows how the
    // message fits beside the button at 320 wide.
    v.undoBar()->offer(QStringLiteral("Deleted: Renew the parking permit at the town hall"), [] {});
  });
}

TEST_F(WidgetRowsGallery, TheToDoPanelWithAMoveToUndo) {
  render(QStringLiteral("todo_panel"), [](WidgetView& v) {
    v.toggleAdd(AddKind::todo);
    v.undoBar()->offer(QStringLiteral("3 moved to tomorrow"), [] {});
  });
}

TEST_F(WidgetRowsGallery, MiniNotesWithATickToUndo) {
  render(QStringLiteral("mini_notes"), [](WidgetView& v) {
    v.undoBar()->offer(QStringLiteral("Done: Water the plants"), [] {});
    // The notes sit at the end of the agenda.
    QCoreApplication::processEvents();
    // The scroll range is known only once the agenda has been laid out, which is why events are
    // processed first. Before that, the maximum could still be 0 and the view would stay at the
    // top.
    v.agenda()->verticalScrollBar()->setValue(v.agenda()->verticalScrollBar()->maximum());
  });
}

}  // namespace
}  // namespace mp
