/*
 * Renders the notes page with an open note and saves pictures of it to the gallery, in the light
 * and the dark theme. Each theme gets its own fixture, filled with a dozen filler notes and two
 * detailed ones, and then a new page for each picture. The pictures are for looking at: apart from
 * checking that the editor opened, nothing is compared.
 */
#include "core/records/note.h"
#include "core/state/app_state.h"
#include "support/gallery.h"
#include "support/view_fixture.h"
#include "ui/pages/notes/note_editor_view.h"
#include "ui/pages/notes/note_paper.h"
#include "ui/pages/notes/notes_page_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace mp;

namespace {

// Builds a sine curve of 45 points, x from 60 to 940 in steps of 20, with the coordinates in one
// flat row as x, y, x, y. The swing of 280 around 500 keeps y between 220 and 780.
Stroke galleryWave(Argb colour, double width, double phase) {
  Stroke s{.c = colour, .w = width};
  for (int x = 60; x <= 940; x += 20) s.p << x << 500 + 280 * std::sin(x / 110.0 + phase);
  return s;
}

TEST(NoteEditorGallery, ChecklistSketchAndDrawingInBothThemesBesideAndInsteadOfTheList) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    test::ViewFixture v;
    // The theme has to be in place before a page is built. It is set on the fixture and on the
    // application, as plain Qt widgets take their look from the latter.
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    auto add = [&](Note n) {
      auto note = std::make_shared<Note>(std::move(n));
      v.state().upsertNote(note);
      // Nine minutes pass after each note, so the notes do not all carry the same time.
      v.f.time.advance(minutes(9));
      return note;
    };
    // Every third note, starting with the first, goes to "Work": four of the twelve.
    for (int i = 0; i < 12; ++i)
      add({.title = QStringLiteral("Note %1").arg(i + 1), .body = QStringLiteral("Something to remember, number %1.").arg(i + 1),
           .folder = i % 3 ? QStringLiteral("All notes") : QStringLiteral("Work")});
    const NotePtr mint = add({.title = "Packing list",
                              .body = "Everything for the long weekend by the lake.",
                              .checklist = {ChecklistItem{.text = "Passport", .done = true}, ChecklistItem{.text = "Charger"},
                                            ChecklistItem{.text = "Swimming things"}},
                              .strokes = {galleryWave(0xFF6C8CFF, 6, 0), galleryWave(0xFFFF5C6C, 3, 1.5),
                                          Stroke{.p = {800, 200}, .c = 0xFF3DD68C, .w = 14}},
                              .color = notePapers()[2].dark,
                              .folder = "Trips"});
    const NotePtr plain = add({.title = "Meeting notes",
                               .body = "Budget agreed.\nAnna sends the figures on Friday; the launch moves to March.",
                               .checklist = {ChecklistItem{.text = "Book the room"}, ChecklistItem{.text = "Send the minutes", .done = true}},
                               .strokes = {galleryWave(0xFFFFB547, 4, 2)},
                               .pinned = true,
                               .folder = "Work"});
    v.f.time.advance(minutes(5));

    // Builds a page from scratch for each picture, with a turn of events after showing, after
    // opening and after switching to drawing, so that the layout has settled before the grab.
    auto shot = [&](int width, const QString& name, const NotePtr& note, bool drawing) {
      NotesPage page(PageContext{.view = v.context});
      page.resize(width, 760);
      page.show();
      test::ViewFixture::nextTurn();
      page.openNoteById(note->id);
      test::ViewFixture::nextTurn();
      ASSERT_NE(page.openNote(), nullptr);
      if (drawing) page.openNote()->setDrawing(true);
      test::ViewFixture::nextTurn();
      // The theme is part of the name, as in note_editor_mint_901_dark; without it the second
      // theme would reuse the names of the first.
      test::saveToGallery(&page, QStringLiteral("note_editor_%1_%2").arg(name, tag));
      page.openNote()->setDrawing(false);
    };
    // The same content is taken at two widths one pixel apart, to picture both layouts the test
    // name speaks of.
    shot(901, QStringLiteral("mint_901"), mint, false);
    shot(900, QStringLiteral("mint_900"), mint, false);
    shot(901, QStringLiteral("default_901"), plain, false);
    shot(900, QStringLiteral("default_900"), plain, false);
    shot(901, QStringLiteral("drawing_901"), mint, true);
    shot(900, QStringLiteral("drawing_900"), plain, true);
  }
}

}  // namespace
