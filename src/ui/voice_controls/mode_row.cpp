/*
 * Lays out the heading, line and choice that its subclasses share, and tracks whether the row is
 * narrow. A subclass fills the row from its refresh() through showRow and receives the user's pick
 * in choose().
 */
#include "ui/voice_controls/mode_row.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/voice_controls_snapshot.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mp {

ModeRow::ModeRow(const ViewContext& context, QWidget* parent) : ReactiveView(parent), _context(context) {
  const Theme& t = *context.theme;
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 4, 0, 4);
  _column->setSpacing(6);
  _heading = new QLabel(this);
  _heading->setObjectName(QStringLiteral("heading"));
  _heading->setFont(themeFont(t, 15, 700));
  _line = makeMutedLabel(t, t.text.bodySmall.size, this);
  _line->setObjectName(QStringLiteral("line"));
  _choice = new SegmentedChoice(t, this);
  _choice->setObjectName(QStringLiteral("choice"));
  _column->addWidget(_heading);
  _column->addWidget(_line);
  _column->addWidget(_choice);
  // The lambda calls choose() when a segment is picked, not during construction, so the call
  // reaches the subclass's override.
  connect(_choice, &SegmentedChoice::chosen, this, [this](const QString& value) { choose(value); });
  watchAppState(this, *context.state);
}

bool ModeRow::narrow() const { return width() < kNarrowRow; }

// Records the form being drawn. Each refresh() has to come through here, or resizeEvent would
// compare against an outdated form.
void ModeRow::showRow(const QString& heading, const QString& line, const QList<Segment>& segments) {
  _shownNarrow = narrow();
  setPlainText(_heading, heading);
  setPlainText(_line, line);
  _choice->setSegments(segments);
}

// Redraws only when the width crosses kNarrowRow; a width of exactly kNarrowRow still counts as
// wide.
void ModeRow::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  if (narrow() != _shownNarrow) markDirty();
}

}  // namespace mp
