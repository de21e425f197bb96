/*
 * Builds the scrolling column of folders and the two fixed rows below them, and refreshes it in
 * place from a snapshot. The constructor lays out the fixed entries once; setFolders then goes
 * through the snapshot's folders, reusing or making a row for each, and hands count and selection
 * to setValues. A tap runs from the row's Tappable through the callback given at construction to
 * the pane's actions, so the pane itself changes no selection: that comes back with the next
 * snapshot.
 */
#include "ui/pages/notes/notes_folder_pane.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/tappable.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

// Icon and name are fixed here; a later refresh can change just the count and the selection.
NotesFolderRow::NotesFolderRow(const Theme& theme, const QString& icon, const QString& name,
                               std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _theme(theme) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _tap = new Tappable(std::move(onTap), this);
  _tap->setAccessibleName(name);
  outer->addWidget(_tap);
  auto* row = new QHBoxLayout(_tap);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(12);
  auto* glyph = new QLabel(_tap);
  glyph->setPixmap(materialIcon(icon, qcolor(theme.colors.muted), 18).pixmap(18, 18));
  row->addWidget(glyph);
  auto* title = new ElidedLabel(name, _tap);
  title->setFont(themeFont(theme, 14, 500));
  row->addWidget(title, 1);
  _count = new QLabel(_tap);
  _count->setFont(themeFont(theme, 12, 400));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  row->addWidget(_count);
  // Needs both _tap and _count, so it comes after they are made.
  setValues(std::nullopt, false);
}

void NotesFolderRow::setValues(std::optional<int> count, bool selected) {
  _count->setVisible(count.has_value());
  if (count) _count->setText(QString::number(*count));
  _selected = selected;
  _tap->setLook(selected ? withOpacity(_theme.colors.primary, 0.12) : 0, 0, 10, withOpacity(_theme.colors.text, 0.05));
}

// isVisible also asks that the ancestors are shown, so a row in a hidden pane gives an empty text
// even with a count set.
QString NotesFolderRow::countText() const { return _count->isVisible() ? _count->text() : QString(); }

void NotesFolderRow::click() { _tap->click(); }

// The four actions are called without a check, so the caller must set them all: an empty
// std::function throws when called.
NotesFolderPane::NotesFolderPane(const Theme& theme, Actions actions, QWidget* parent)
    : QScrollArea(parent), _theme(theme), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("notesFolders"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(2);
  _keeper = std::make_unique<KeyedChildren>(column);

  auto* newFolder = new QPushButton(QStringLiteral("New folder"), body);
  newFolder->setObjectName(QStringLiteral("notesNewFolder"));
  newFolder->setProperty("kind", QStringLiteral("text"));
  newFolder->setIcon(materialIcon(QStringLiteral("create_new_folder"), qcolor(theme.colors.primary), 18));
  newFolder->setIconSize(QSize(18, 18));
  connect(newFolder, &QPushButton::clicked, this, [this] { _actions.newFolder(); });
  column->addWidget(newFolder, 0, Qt::AlignLeft);
  auto* divider = new QFrame(body);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.colors.hairline)));
  column->addSpacing(4);
  column->addWidget(divider);
  column->addSpacing(4);
  _archive = new NotesFolderRow(theme, QStringLiteral("archive"), QStringLiteral("Archive"),
                                [this] { _actions.archive(); }, body);
  _archive->setObjectName(QStringLiteral("archive"));
  column->addWidget(_archive);
  _trash = new NotesFolderRow(theme, QStringLiteral("delete"), QStringLiteral("Trash"), [this] { _actions.trash(); }, body);
  _trash->setObjectName(QStringLiteral("trash"));
  column->addWidget(_trash);
  // Takes up the spare height, so the entries stay together at the top.
  column->addStretch(1);
  setWidget(body);
  // The page's own background shows through, as everywhere else.
  viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns this property on for the widget it is given.
  body->setAutoFillBackground(false);
}

void NotesFolderPane::setFolders(const NotesPageSnapshot& snapshot) {
  _keeper->begin();
  for (const NotesFolder& f : snapshot.folders) {
    const bool all = f.name == kAllNotesFolder;
    // The prefix keeps a folder named "archive" apart from the fixed row of that object name when
    // row() looks it up.
    auto* row = _keeper->keep<NotesFolderRow>(QStringLiteral("folder.") + f.name, [&] {
      return new NotesFolderRow(_theme, all ? QStringLiteral("sticky_note_2") : QStringLiteral("folder_open"), f.name,
                                [this, name = f.name] { _actions.folder(name); }, widget());
    });
    row->setValues(f.count, f.selected);
  }
  _keeper->end();
  _archive->setValues(std::nullopt, snapshot.archiveSelected);
  _trash->setValues(std::nullopt, snapshot.trashSelected);
}

NotesFolderRow* NotesFolderPane::row(const QString& key) const {
  // The rows are made with widget() as their parent, so direct children suffice; an unknown key
  // gives null.
  return widget()->findChild<NotesFolderRow*>(key, Qt::FindDirectChildrenOnly);
}

}  // namespace mp
