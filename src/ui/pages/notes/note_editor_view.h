#pragma once

#include "core/records/note.h"
#include "core/records/record_ptrs.h"
#include "core/time/scheduler.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace mp {

class ChecklistRow;
class GrowingPlainText;
class SketchPad;
class SketchPreview;
class SketchTools;

// The open note of the Notes page: title, body, checklist and sketch, its
// paper, folder, pin, archive and bin, dictation, read-out and a reminder.
// It edits a working copy of the note and hands a copy of it to the state at
// every store: typing 500 ms after the last change, anything else at once.
// Destroying it finishes the note: an empty one is removed for good, any
// other stored (without telling the views) and, when the settings ask, read
// aloud once. A note that has left the state meanwhile is not stored again.
class NoteEditor : public QWidget {
  Q_OBJECT

 public:
  static constexpr Duration kStoreDelay = milliseconds(500);
  static constexpr Duration kDictationDelay = milliseconds(150);

  NoteEditor(ViewContext context, const QString& noteId, std::function<void()> close, QWidget* parent = nullptr);
  ~NoteEditor() override;

  const QString& noteId() const { return _id; }
  // The working copy, fields as last taken from the text boxes.
  const Note& note() const { return _note; }
  bool drawing() const { return _drawing; }
  Argb penColour() const { return _pen; }
  double penWidth() const { return _penWidth; }
  bool erasing() const { return _eraser; }

  // A store 500 ms after the last change of this kind; a newer one restarts the wait.
  void changedLater();
  // Takes the text boxes into the note and stores it now.
  void save();
  void togglePin();
  void addItem();
  void setDrawing(bool on);
  void setColour(std::optional<Argb> stored);
  void readAloud();
  void archive();
  void moveToBin();
  void undoStroke();
  QCoro::Task<> clearDrawing();
  QCoro::Task<> dictate();
  QCoro::Task<> openColourMenu();
  QCoro::Task<> openMoreMenu();
  QCoro::Task<std::optional<QString>> pickFolder();
  QCoro::Task<> remind();
  // A finished phrase of dictation.
  void takePhrase(const QString& phrase);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildToolbar(QWidget* bar);
  QWidget* buildText();
  QWidget* buildSketch();
  void stateChanged();
  void takeOver(const Note& arrived);
  void store(bool notify);
  void pullFields();
  void showChrome();
  void showChecklist();
  void showSketch();
  void showDictation();
  void focusItem(const QString& id);
  ChecklistItem* item(const QString& id);
  NotePtr live() const;
  void finish();

  ViewContext _context;
  QString _id;
  std::function<void()> _close;
  Note _note;
  // What was stored last (or found at opening), to tell a note that arrived
  // from elsewhere from one's own store.
  Note _stored;
  bool _storing = false;
  bool _typed = false;
  bool _drawing = false;
  Argb _pen;
  double _penWidth = 3;
  bool _eraser = false;
  Timer _storeTimer;

  QToolButton* _dictate = nullptr;
  QToolButton* _pin = nullptr;
  QToolButton* _draw = nullptr;
  QStackedWidget* _modes = nullptr;
  QScrollArea* _scroll = nullptr;
  QLineEdit* _title = nullptr;
  QLabel* _edited = nullptr;
  QLabel* _dictation = nullptr;
  GrowingPlainText* _body = nullptr;
  QWidget* _checklist = nullptr;
  std::unique_ptr<KeyedChildren> _rows;
  QWidget* _previewBox = nullptr;
  SketchPreview* _preview = nullptr;
  QWidget* _sketchArea = nullptr;
  SketchTools* _tools = nullptr;
  SketchPad* _pad = nullptr;
};

}  // namespace mp
