/*
 * A small panel with the open note's title and a Close button that runs the callback given at
 * construction. The title label starts out empty, so setTitle has to run before it shows any
 * words.
 */
#include "ui/pages/notes/open_note_stand_in.h"

#include "ui/kit/elided_label.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

OpenNoteStandIn::OpenNoteStandIn(const Theme& theme, const QString& noteId, std::function<void()> close,
                                 QWidget* parent)
    : QWidget(parent), _noteId(noteId) {
  setObjectName(QStringLiteral("openNote"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  auto* row = new QHBoxLayout;
  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("openNote.title"));
  _title->setFont(themeFont(theme, 22, 800));
  row->addWidget(_title, 1);
  auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
  closeButton->setObjectName(QStringLiteral("openNote.close"));
  closeButton->setProperty("kind", QStringLiteral("text"));
  // The callback must hold a function: it is called without a test, and calling an empty
  // std::function throws.
  connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] { close(); });
  row->addWidget(closeButton);
  column->addLayout(row);
  column->addStretch(1);
}

void OpenNoteStandIn::setTitle(const QString& title) {
  // The fallback goes into the label itself, and title() reads the label rather than a stored copy
  // of the note's own title.
  _title->setText(title.isEmpty() ? QStringLiteral("Untitled") : title);
}

QString OpenNoteStandIn::title() const { return _title->text(); }

}  // namespace mp
