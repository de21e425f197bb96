/*
 * Builds one readout from the notes and settings, then speaks it. The text is made before
 * noteLastReadAll moves, and without a speaker the count is still returned.
 */
#include "core/readout/notes_aloud.h"
#include "core/ports/speaker.h"
#include "core/state/app_state.h"

using namespace Qt::StringLiterals;

namespace mp {

QCoro::Task<qsizetype> AppState::readNotesAloud(QString choice) {
  const NotesAloud reading = notesAloud(_data.notes, choice, *_data.settings);
  if (notesAloudMarksRead(choice)) {
    const std::int64_t at = now().ms();
    updateSettings([at](Settings& s) { s.noteLastReadAll = at; });
  }
  if (ports.speaker) co_await ports.speaker->speak(reading.text, u"notes"_s, true);
  co_return reading.count;
}

}  // namespace mp
