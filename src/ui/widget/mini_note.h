#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/view_context.h"
#include "ui/widget/mini_note_snapshot.h"

#include <QFrame>

#include <functional>

class QVBoxLayout;

namespace mp {

class ClampedText;
class ElidedLabel;

// A note in the widget's Notes section: a small card in the note's colour
// with its title, the start of its body and its first open checklist lines,
// each ticked with a tap. A tap anywhere else opens the note. Hosts call
// setNote() on each rebuild.
class MiniNote final : public QFrame {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> open;
    // Ticks the line with this id.
    std::function<void(const QString& itemId)> tick;
  };

  MiniNote(const ViewContext& ctx, NotePtr note, Actions actions, double textScale = 1, QWidget* parent = nullptr);

  void setNote(NotePtr note);
  const MiniNoteSnapshot& snapshot() const { return _snapshot; }
  // The open line's widget by item id, or null.
  QWidget* line(const QString& itemId) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void apply();

  ViewContext _ctx;
  Actions _actions;
  double _scale;
  MiniNoteSnapshot _snapshot;
  bool _built = false;
  ElidedLabel* _title;
  ClampedText* _body;
  QVBoxLayout* _lines;
};

}  // namespace mp
