/*
 * Edits one note through a working copy, _note, with a text page and a drawing page. Typing,
 * strokes and dictated phrases start a delayed store, while actions such as pinning store at once.
 * Storing pulls the text fields into _note and hands a fresh copy to AppState; changes that come
 * back from there are taken over only when they differ from _stored. The show methods redraw the
 * widgets from _note. Coroutines can outlast the editor while they wait, so those that use it
 * afterwards check a QPointer first.
 */
#include "ui/pages/notes/note_editor_view.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/dictation/dictation.h"
#include "core/readout/note_speech.h"
#include "core/state/app_state.h"
#include "core/voice/voice_router.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/pages/notes/checklist_row.h"
#include "ui/pages/notes/growing_plain_text.h"
#include "ui/pages/notes/move_to_folder_dialog.h"
#include "ui/pages/notes/note_editor_snapshot.h"
#include "ui/pages/notes/note_paper.h"
#include "ui/pages/notes/sketch_pad.h"
#include "ui/pages/notes/sketch_tools.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

constexpr int kPreviewHeight = 260;
constexpr int kBodyMinLines = 6;

// Shared by showChecklist, which keys the rows with it, and focusItem, which finds a row by it;
// the two must agree.
const QString& itemKeyPrefix() {
  static const QString prefix = QStringLiteral("item.");
  return prefix;
}

// Takes its arguments by value because the coroutine can outlive the caller, and after closing a
// note it outlives the editor too. With no voice or nothing to say it ends at once.
QCoro::Task<> sayNote(QPointer<VoiceRouter> voice, QString text, Settings settings, SpeakOptions options) {
  if (!voice || text.isEmpty()) co_return;
  auto speaking = voice->speak(std::move(text), settings, std::move(options));
  co_await std::move(speaking);
}

// `over` is guarded because the widget may be gone by the time this runs; the presenter is a plain
// pointer and has to outlive the call.
QCoro::Task<> showSnack(Presenter* presenter, QPointer<QWidget> over, SnackRequest request) {
  if (!over) co_return;
  auto shown = presenter->snackbar(over, std::move(request));
  co_await std::move(shown);
}

}  // namespace

NoteEditor::NoteEditor(ViewContext context, const QString& noteId, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _context(std::move(context)), _id(noteId), _close(std::move(close)) {
  setObjectName(QStringLiteral("noteEditor"));
  // If the state has no such note, the editor opens on an empty one with this id, and store then
  // declines to save it.
  if (const NotePtr found = live()) _note = *found;
  _note.id = _id;
  // The starting point for stateChanged: until something differs from this copy, a notes signal is
  // about another note.
  _stored = _note;
  _pen = firstPenColour(_note);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("noteToolbar"));
  buildToolbar(bar);
  column->addWidget(bar);
  _modes = new QStackedWidget(this);
  _modes->addWidget(buildText());
  column->addWidget(_modes, 1);

  // The show methods need the toolbar and the text page, so they run after both are built. The
  // drawing page doesn't exist yet, which showSketch allows for.
  showChrome();
  showChecklist();
  showSketch();
  showDictation();

  connect(_context.state, &AppState::changed, this, [this](Collections c) {
    if (c.testFlag(Collection::notes)) stateChanged();
  });
  // The "Edited … ago" line ages without any change to the note, so the clock refreshes it.
  connect(_context.state, &AppState::minuteTicked, this, [this] { setPlainText(_edited, noteEditedLine(_note)); });
  if (Dictation* d = _context.services.dictation) connect(d, &Dictation::changed, this, [this] { showDictation(); });
}

// The fields can still be read here: Qt deletes child widgets in ~QWidget, after this body has
// run.
NoteEditor::~NoteEditor() { finish(); }

// Looks the note up afresh each time, since the state may replace or drop it; null means it is no
// longer there.
NotePtr NoteEditor::live() const {
  for (const NotePtr& n : _context.state->notes())
    if (n->id == _id) return n;
  return nullptr;
}

// ─── Building ───────────────────────────────────────────────────────────────

void NoteEditor::buildToolbar(QWidget* bar) {
  const Theme& t = *_context.theme;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 8, 8, 0);
  row->setSpacing(2);
  auto button = [&](const QString& name, const QString& icon, const QString& tip, std::function<void()> act) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIconSize(QSize(22, 22));
    // Dictate, pin and draw come without icon or tip, because showChrome sets theirs from the
    // current mode.
    if (!icon.isEmpty()) b->setIcon(materialIcon(icon, qcolor(t.colors.muted), 22));
    connect(b, &QToolButton::clicked, this, [act = std::move(act)] { act(); });
    row->addWidget(b);
    return b;
  };
  button(QStringLiteral("noteClose"), QStringLiteral("arrow_back"), QStringLiteral("Close"), [this] { _close(); });
  row->addStretch(1);
  _dictate = button(QStringLiteral("noteDictate"), QString(), QString(),
                    [this] { spawn(dictate(), QStringLiteral("note dictation")); });
  button(QStringLiteral("noteRead"), QStringLiteral("volume_up"), QStringLiteral("Read this note aloud"), [this] { readAloud(); });
  _pin = button(QStringLiteral("notePin"), QString(), QString(), [this] { togglePin(); });
  button(QStringLiteral("noteAddItem"), QStringLiteral("checklist"), QStringLiteral("Checklist item"), [this] { addItem(); });
  _draw = button(QStringLiteral("noteDraw"), QString(), QString(), [this] { setDrawing(!_drawing); });
  button(QStringLiteral("noteColour"), QStringLiteral("palette"), QStringLiteral("Colour"),
         [this] { spawn(openColourMenu(), QStringLiteral("note colour menu")); });
  button(QStringLiteral("noteMore"), QStringLiteral("more_vert"), QStringLiteral("More"),
         [this] { spawn(openMoreMenu(), QStringLiteral("note menu")); });
}

QWidget* NoteEditor::buildText() {
  const Theme& t = *_context.theme;
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("noteScroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* content = new QWidget(_scroll);
  content->setObjectName(QStringLiteral("noteContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 4, 24, 24);
  column->setSpacing(6);
  const QString bare = QStringLiteral("background: transparent; border: none; color: %1;").arg(cssColor(t.colors.text));

  _title = new QLineEdit(content);
  _title->setObjectName(QStringLiteral("noteTitle"));
  _title->setPlaceholderText(QStringLiteral("Title"));
  _title->setFrame(false);
  _title->setFont(themeFont(t, 24, 800));
  // The kit's field look (frame, padding, type size) gives way to the paper's.
  _title->setStyleSheet(QStringLiteral("QLineEdit { %1 padding: 0; font-size: 24px; font-weight: 800; }").arg(bare));
  _title->setText(_note.title);
  // textEdited skips text set by code, so takeOver can fill in a title without marking it as
  // typed.
  connect(_title, &QLineEdit::textEdited, this, [this] {
    _typed = true;
    changedLater();
  });
  column->addWidget(_title);

  _edited = new QLabel(content);
  _edited->setObjectName(QStringLiteral("noteEdited"));
  _edited->setFont(themeFont(t, t.text.bodySmall));
  _edited->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(_edited);

  _dictation = new QLabel(content);
  _dictation->setObjectName(QStringLiteral("noteDictation"));
  _dictation->setWordWrap(true);
  QFont italic = themeFont(t, t.text.bodyMedium);
  italic.setItalic(true);
  _dictation->setFont(italic);
  _dictation->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.primary)));
  column->addWidget(_dictation);

  _body = new GrowingPlainText(content);
  _body->setObjectName(QStringLiteral("noteBody"));
  _body->setPlaceholderText(QStringLiteral("Start writing…"));
  _body->setFrameShape(QFrame::NoFrame);
  _body->setFont(themeFont(t, t.text.bodyLarge));
  _body->setStyleSheet(
      QStringLiteral("QPlainTextEdit { %1 padding: 0; %2 }").arg(bare, cssFontSize(t.text.bodyLarge.size)));
  _body->document()->setDocumentMargin(0);
  // Set before textChanged is connected, otherwise just opening a note would mark it as typed and
  // start a store.
  _body->setPlainText(_note.body);
  // Set from the note only with signals blocked: every change here is the user's or dictation's.
  connect(_body, &QPlainTextEdit::textChanged, this, [this] {
    _typed = true;
    changedLater();
  });
  column->addWidget(_body);

  _checklist = new QWidget(content);
  _checklist->setObjectName(QStringLiteral("noteChecklist"));
  auto* rows = new QVBoxLayout(_checklist);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  _rows = std::make_unique<KeyedChildren>(rows);
  column->addWidget(_checklist);

  _previewBox = new QFrame(content);
  _previewBox->setObjectName(QStringLiteral("sketchPreviewBox"));
  _previewBox->setFixedHeight(kPreviewHeight);
  _previewBox->setStyleSheet(QStringLiteral("#sketchPreviewBox { border: 1px solid %1; border-radius: 12px; }")
                                 .arg(cssColor(t.colors.outline)));
  auto* previewLayout = new QVBoxLayout(_previewBox);
  previewLayout->setContentsMargins(1, 1, 1, 1);
  _preview = new SketchPreview(_note.strokes, [this] { setDrawing(true); }, _previewBox);
  previewLayout->addWidget(_preview);
  column->addSpacing(6);
  column->addWidget(_previewBox);
  column->addStretch(1);

  _scroll->setWidget(content);
  return _scroll;
}

// Called from setDrawing the first time drawing is turned on. Until then _tools and _pad are null,
// so code that uses them checks first.
QWidget* NoteEditor::buildSketch() {
  const Theme& t = *_context.theme;
  _sketchArea = new QWidget(this);
  _sketchArea->setObjectName(QStringLiteral("sketchArea"));
  auto* column = new QVBoxLayout(_sketchArea);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  _tools = new SketchTools(
      t,
      {.pen =
           [this](Argb c) {
             _pen = c;
             // Picking a colour means drawing again, so it also ends erasing; changing the width
             // leaves the eraser as it is.
             _eraser = false;
             showSketch();
           },
       .width =
           [this](double w) {
             _penWidth = w;
             showSketch();
           },
       .eraser =
           [this] {
             _eraser = !_eraser;
             showSketch();
           },
       .undo = [this] { undoStroke(); },
       .clear = [this] { spawn(clearDrawing(), QStringLiteral("clear drawing")); },
       .done = [this] { setDrawing(false); }},
      _sketchArea);
  column->addWidget(_tools);
  auto* box = new QFrame(_sketchArea);
  box->setObjectName(QStringLiteral("sketchPadBox"));
  box->setStyleSheet(QStringLiteral("#sketchPadBox { border: 1px solid %1; border-radius: 12px; }").arg(cssColor(t.colors.outline)));
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  // Changes made in the pad arrive through this callback. Changes made outside it, by undo,
  // clearing or an update from the state, are announced to it with strokesReplaced.
  _pad = new SketchPad(
      _note.strokes,
      [this] {
        showSketch();
        changedLater();
      },
      box);
  boxLayout->addWidget(_pad);
  auto* inset = new QHBoxLayout;
  inset->setContentsMargins(16, 0, 16, 0);
  inset->addWidget(box);
  column->addLayout(inset, 1);
  return _sketchArea;
}

// ─── Showing ────────────────────────────────────────────────────────────────

void NoteEditor::paintEvent(QPaintEvent*) {
  const Theme& t = *_context.theme;
  QPainter p(this);
  // The stored colour is a key to a paper, not the colour painted: paperColour picks the shade for
  // the theme. A note without a colour gets the plain surface.
  p.fillRect(rect(), qcolor(_note.color ? paperColour(*_note.color, t.dark()) : t.colors.surface));
}

void NoteEditor::showChrome() {
  const Theme& t = *_context.theme;
  const Dictation* d = _context.services.dictation;
  const NoteToolbar bar = noteToolbar(_note, d && d->listening(), _drawing);
  auto look = [&](QToolButton* b, const QString& icon, bool on, const QString& tip) {
    b->setIcon(materialIcon(icon, qcolor(on ? t.colors.primary : t.colors.muted), 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setProperty("selected", on);
  };
  look(_dictate, QStringLiteral("mic"), bar.dictating, bar.dictateTip);
  look(_pin, QStringLiteral("push_pin"), bar.pinned, bar.pinTip);
  look(_draw, QStringLiteral("edit"), _drawing, bar.drawTip);
  setPlainText(_edited, noteEditedLine(_note));
  // The paper is painted in paintEvent, so a new colour needs a repaint of the editor itself.
  update();
}

void NoteEditor::showDictation() {
  const Dictation* d = _context.services.dictation;
  const QString partial = d ? d->partialText() : QString();
  _dictation->setVisible(!partial.isEmpty());
  if (!partial.isEmpty()) setPlainText(_dictation, QStringLiteral("🎙 ") + partial);
  // Dictation's changed signal also covers starting and stopping, so the microphone button is
  // refreshed along with the partial text.
  showChrome();
}

// Rows are matched to items by id. Call it after adding, removing or reordering items and before
// focusItem, which needs the row to be there.
void NoteEditor::showChecklist() {
  const Theme& t = *_context.theme;
  _rows->begin();
  for (const ChecklistItem& i : _note.checklist) {
    auto* row = _rows->keep<ChecklistRow>(itemKeyPrefix() + i.id, [&] {
      return new ChecklistRow(t, i,
                              {.tick =
                                   [this](const QString& id, bool done) {
                                     // Finds the item by id when the box is ticked instead of
                                     // keeping a pointer from when the row was made, since the
                                     // list may have been changed or replaced in between.
                                     if (ChecklistItem* it = item(id)) it->done = done;
                                     showChecklist();
                                     save();
                                   },
                               .edit =
                                   [this](const QString& id, const QString& text) {
                                     if (ChecklistItem* it = item(id)) it->text = text;
                                     // Doesn't redraw, as the field already shows what was typed,
                                     // and stores with a delay so that not every letter is a
                                     // store.
                                     changedLater();
                                   },
                               .enter =
                                   [this](const QString& id) {
                                     const auto at = std::find_if(_note.checklist.begin(), _note.checklist.end(),
                                                                  [&](const ChecklistItem& c) { return c.id == id; });
                                     // Enter in the first of three items inserts at index 1. If
                                     // the item is gone in the meantime, the new one goes to the
                                     // end.
                                     const qsizetype index = at == _note.checklist.end() ? _note.checklist.size()
                                                                                          : at - _note.checklist.begin() + 1;
                                     // Kept in a variable because its id is needed after the
                                     // insertion, to focus the row that showChecklist makes for
                                     // it.
                                     const ChecklistItem added;
                                     _note.checklist.insert(index, added);
                                     showChecklist();
                                     focusItem(added.id);
                                   },
                               .remove =
                                   [this](const QString& id) {
                                     _note.checklist.removeIf([&](const ChecklistItem& c) { return c.id == id; });
                                     showChecklist();
                                     save();
                                   }},
                              _checklist);
    });
    // Brings rows that were kept from before up to date; for a row made just now it changes
    // nothing.
    row->setItem(i);
  }
  _rows->end();
  _checklist->setVisible(!_note.checklist.isEmpty());
  // The body keeps six lines of writing space only while it stands alone; with items or a drawing
  // below, it shrinks to its text. showSketch repeats this because either list can change by
  // itself.
  _body->setMinLines(_note.checklist.isEmpty() && _note.strokes.isEmpty() ? kBodyMinLines : 1);
}

void NoteEditor::showSketch() {
  _previewBox->setVisible(!_note.strokes.isEmpty());
  _preview->strokesChanged();
  _body->setMinLines(_note.checklist.isEmpty() && _note.strokes.isEmpty() ? kBodyMinLines : 1);
  // Runs from the constructor and for notes never drawn on, where the tools and the pad haven't
  // been built.
  if (_tools) {
    _tools->show(_pen, _penWidth, _eraser, !_note.strokes.isEmpty());
    _pad->setPen(_pen, _penWidth);
    _pad->setEraser(_eraser);
  }
}

void NoteEditor::focusItem(const QString& id) {
  if (auto* row = _checklist->findChild<ChecklistRow*>(itemKeyPrefix() + id)) row->field()->setFocus();
}

// The pointer leads into _note.checklist, so use it at once: adding or removing items, or taking
// over a note, can leave it dangling.
ChecklistItem* NoteEditor::item(const QString& id) {
  for (ChecklistItem& i : _note.checklist)
    if (i.id == id) return &i;
  return nullptr;
}

// ─── Storing ────────────────────────────────────────────────────────────────

void NoteEditor::pullFields() {
  // Title and body live in the widgets while they are edited, so _note is behind on these two
  // until this runs. Call it before the whole note is used.
  _note.title = _title->text();
  _note.body = _body->toPlainText();
}

void NoteEditor::store(bool notify) {
  // This store includes whatever the timer was waiting to save, so a pending one is dropped.
  _storeTimer.stop();
  // Gone from the state (deleted for good here or by sync): storing would bring it back.
  if (!live()) return;
  pullFields();
  auto copy = std::make_shared<Note>(_note);
  // upsertNote can set off the changed signal before it returns; the flag makes stateChanged
  // ignore that echo of the editor's own store.
  _storing = true;
  _context.state->upsertNote(copy, notify);
  _storing = false;
  // Taken from the copy after the call, so that a time stamp upsertNote put into it is included.
  // Without it the next signal would look like a change from elsewhere.
  _stored = *copy;
  _note.updatedAt = copy->updatedAt;
  // The fields are now stored, so a later arrival may replace them.
  _typed = false;
  setPlainText(_edited, noteEditedLine(_note));
}

// For input that comes in small steps. Actions that are complete in themselves call save directly,
// which also stops this timer.
void NoteEditor::changedLater() {
  _storeTimer.start(kStoreDelay, [this] { save(); });
}

void NoteEditor::save() { store(true); }

void NoteEditor::stateChanged() {
  if (_storing) return;
  const NotePtr found = live();
  // A note that has vanished leaves the editor as it is. One equal to _stored means that the
  // signal was about some other note.
  if (!found || *found == _stored) return;
  takeOver(*found);
}

void NoteEditor::takeOver(const Note& arrived) {
  // What was typed since the last store stays, and goes with the next one.
  const QString title = _title->text();
  const QString body = _body->toPlainText();
  // Has to be compared before _note is overwritten in the next line.
  const bool sameStrokes = arrived.strokes == _note.strokes;
  _note = arrived;
  _stored = arrived;
  // Only title and body are held back. If the title was being typed while a new colour and body
  // arrive, the colour is taken, but both text fields keep what is in the editor.
  if (_typed) {
    _note.title = title;
    _note.body = body;
  } else {
    setQuietly(_title, arrived.title);
    if (body != arrived.body) {
      // Without the blocker, textChanged would mark the arrived text as typed and send it back as
      // the user's edit. Equal text is not set again, which would reset the cursor.
      const QSignalBlocker quiet(_body);
      _body->setPlainText(arrived.body);
    }
  }
  if (!sameStrokes && _pad) _pad->strokesReplaced();
  showChecklist();
  showSketch();
  showChrome();
}

void NoteEditor::finish() {
  _storeTimer.stop();
  // A destructor can't wait, so the stop is spawned and finishes by itself.
  if (Dictation* d = _context.services.dictation; d && d->listening()) spawn(d->stop(), QStringLiteral("stop dictation"));
  AppState* state = _context.state;
  if (!live()) return;
  // Needed before the test for emptiness, or text typed since the last store would be missed and
  // the note taken for empty.
  pullFields();
  if (_note.isEmpty()) {
    // After the editor is gone, and only while it is still empty: sync may have filled it meanwhile.
    QMetaObject::invokeMethod(
        state,
        [state, id = _id] {
          for (const NotePtr& n : state->notes())
            if (n->id == id && n->isEmpty()) return state->purgeNote(n);
        },
        Qt::QueuedConnection);
    return;
  }
  store(false);
  const Settings& settings = state->settings();
  // Checked after storing, so the setting affects only the reading and not whether the note is
  // kept.
  if (!settings.noteReadOnClose) return;
  QMetaObject::invokeMethod(
      state,
      [state, voice = QPointer<VoiceRouter>(_context.services.voice), text = noteSpeech(_note, settings)] {
        spawn(sayNote(voice, text, state->settings(), {.source = QStringLiteral("notes")}),
              QStringLiteral("read note on closing"));
      },
      Qt::QueuedConnection);
}

// ─── Actions ────────────────────────────────────────────────────────────────

void NoteEditor::togglePin() {
  _note.pinned = !_note.pinned;
  showChrome();
  save();
}

void NoteEditor::addItem() {
  const ChecklistItem added;
  _note.checklist.append(added);
  showChecklist();
  save();
  // Comes last because the row to focus exists only after showChecklist.
  focusItem(added.id);
}

void NoteEditor::setDrawing(bool on) {
  // The page must be in the stack before it can be made current. Once built it stays, so later
  // switches reuse it.
  if (on && !_sketchArea) _modes->addWidget(buildSketch());
  _drawing = on;
  _modes->setCurrentWidget(on ? _sketchArea : static_cast<QWidget*>(_scroll));
  // Brings the preview up to date with what was drawn before the text page is looked at again.
  showSketch();
  showChrome();
}

void NoteEditor::setColour(std::optional<Argb> stored) {
  _note.color = stored;
  showChrome();
  save();
}

void NoteEditor::readAloud() {
  // Saving pulls the fields into _note, so the speech built next has the latest typing.
  save();
  spawn(sayNote(_context.services.voice, noteSpeech(_note, _context.state->settings()), _context.state->settings(),
                {.asked = true, .interrupt = true, .source = QStringLiteral("notes")}),
        QStringLiteral("read note aloud"));
}

void NoteEditor::archive() {
  _note.archived = !_note.archived;
  save();
  // Comes last because closing may destroy the editor; openMoreMenu likewise touches no member
  // after this returns.
  _close();
}

void NoteEditor::moveToBin() {
  // Typing that hasn't been stored yet goes into the bin with the note.
  pullFields();
  _context.state->deleteNote(std::make_shared<Note>(_note));
  _close();
}

void NoteEditor::undoStroke() {
  if (_note.strokes.isEmpty()) return;
  _note.strokes.removeLast();
  if (_pad) _pad->strokesReplaced();
  showSketch();
  save();
}

QCoro::Task<> NoteEditor::clearDrawing() {
  if (_note.strokes.isEmpty()) co_return;
  QPointer<NoteEditor> self(this);
  // Empties the drawing and keeps the strokes in the coroutine, where they survive the wait. The
  // empty state is stored before the question, so clearing holds whatever the answer is.
  const QList<Stroke> cleared = std::exchange(_note.strokes, {});
  if (_pad) _pad->strokesReplaced();
  showSketch();
  save();
  auto asking = _context.presenter->snackbar(
      this, SnackRequest{.text = QStringLiteral("Drawing cleared"), .action = QStringLiteral("Undo"), .waits = true});
  const bool undo = co_await std::move(asking);
  // If the editor was closed meanwhile, the drawing stays cleared. Otherwise, with strokes a and b
  // cleared and c drawn since, Undo gives a, b, c.
  if (!self || !undo) co_return;
  // Put back under whatever was drawn since.
  _note.strokes = cleared + _note.strokes;
  if (_pad) _pad->strokesReplaced();
  showSketch();
  save();
}

// Starts dictation, or stops it when it is already listening. Each wait may outlast the editor, so
// `self` is tested before a member is used again.
QCoro::Task<> NoteEditor::dictate() {
  QPointer<NoteEditor> self(this);
  Dictation* d = _context.services.dictation;
  if (d && d->listening()) {
    co_await d->stop();
    co_return;
  }
  // The body is on the text page, so drawing is left before the body gets focus and its cursor
  // goes to the end, where phrases are added.
  if (_drawing) setDrawing(false);
  _body->setFocus();
  _body->moveCursor(QTextCursor::End);
  co_await delay(kDictationDelay);
  if (!self) co_return;
  bool started = false;
  if (d) {
    // The handler outlives the editor in Dictation: a late phrase must find it gone.
    auto starting = d->start(_context.state->settings(), [self](const QString& phrase) {
      if (self) self->takePhrase(phrase);
    });
    started = co_await std::move(starting);
  }
  // Reached with `started` false both when Dictation refused and when there is none; its own error
  // is shown if it has one, else the general text.
  if (!self || started) co_return;
  const QString why = d && d->error() ? *d->error() : QStringLiteral("Dictation is not available.");
  spawn(showSnack(_context.presenter, this, {.text = why}), QStringLiteral("dictation failure"));
}

void NoteEditor::takePhrase(const QString& phrase) {
  const QString before = _body->toPlainText();
  const DictatedInto into = dictatedInto(before, phrase);
  if (into.body != before) {
    QTextCursor end(_body->document());
    end.movePosition(QTextCursor::End);
    // dictatedInto only ever adds at the end, so the part past the old length is what is new:
    // "Milk" with "and eggs" inserts " and eggs". Inserting it keeps the undo history, which
    // setPlainText would clear.
    end.insertText(into.body.mid(before.size()));
    _body->moveCursor(QTextCursor::End);
  }
  for (const QString& text : into.items) _note.checklist.append(ChecklistItem{.text = text});
  showChecklist();
  // A phrase made up of items alone doesn't touch the body, so textChanged wouldn't start the
  // store.
  changedLater();
}

QCoro::Task<> NoteEditor::openColourMenu() {
  QPointer<NoteEditor> self(this);
  // Finds its anchor by the object name given in buildToolbar; the two strings must stay the same.
  auto asking = _context.presenter->menu(findChild<QToolButton*>(QStringLiteral("noteColour")),
                                         noteColourMenu(_context.theme->dark()));
  const std::optional<QString> chosen = co_await std::move(asking);
  // A menu closed without a choice gives no value and changes nothing, whereas "Default" gives
  // "0", which removes the colour.
  if (!self || !chosen) co_return;
  setColour(noteColourOfKey(*chosen));
}

QCoro::Task<std::optional<QString>> NoteEditor::pickFolder() {
  // Shared with the dialog's handlers, which fill it in. After the wait only this value is read
  // and no member, since the editor may be gone; none means that no folder was chosen.
  auto chosen = std::make_shared<std::optional<QString>>();
  auto shown = _context.presenter->dialog(
      makeMoveToFolderDialog(*_context.theme, _context.state->noteFolders(), chosen, this));
  co_await std::move(shown);
  co_return *chosen;
}

QCoro::Task<> NoteEditor::remind() {
  // The reminder copies title and body, so text typed but not yet stored is pulled in first.
  pullFields();
  auto reminder = std::make_shared<Reminder>(noteReminder(_note, now()));
  _context.state->upsertReminder(reminder);
  const SnackRequest added{.text = QStringLiteral("Reminder added for 1 hour from now. Edit it in Reminders."),
                           .duration = seconds(4)};
  auto telling = showSnack(_context.presenter, this, added);
  co_await std::move(telling);
}

QCoro::Task<> NoteEditor::openMoreMenu() {
  QPointer<NoteEditor> self(this);
  auto asking = _context.presenter->menu(findChild<QToolButton*>(QStringLiteral("noteMore")), noteMoreMenu(_note));
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  if (*chosen == QLatin1String("folder")) {
    auto picking = pickFolder();
    const std::optional<QString> folder = co_await std::move(picking);
    // The folder dialog is a second wait, so the editor has to be checked again before _note is
    // changed.
    if (!self || !folder) co_return;
    _note.folder = *folder;
    showChrome();
    save();
  } else if (*chosen == QLatin1String("remind")) {
    auto reminding = remind();
    co_await std::move(reminding);
  } else if (*chosen == QLatin1String("archive")) {
    archive();
  } else if (*chosen == QLatin1String("delete")) {
    moveToBin();
  }
}

}  // namespace mp
