#pragma once

#include "ui/kit/keyed_children.h"
#include "ui/pages/notes/notes_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QScrollArea>

#include <functional>
#include <memory>

class QLabel;

namespace mp {

class ElidedLabel;
class Tappable;

// One dense entry of the folder pane: icon, name, and the count at the right.
class NotesFolderRow : public QWidget {
  Q_OBJECT

 public:
  NotesFolderRow(const Theme& theme, const QString& icon, const QString& name, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  // No count: the archive and the bin.
  void setValues(std::optional<int> count, bool selected);
  bool selected() const { return _selected; }
  QString countText() const;
  void click();

 private:
  Theme _theme;
  Tappable* _tap;
  QLabel* _count;
  bool _selected = false;
};

// The folder column of the wide Notes page: every folder with its count,
// "New folder", a divider, "Archive" and "Trash". Rows are kept by name across
// refreshes, so a refresh does not move what the user scrolled to.
class NotesFolderPane : public QScrollArea {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const QString& name)> folder;
    std::function<void()> newFolder;
    std::function<void()> archive;
    std::function<void()> trash;
  };
  NotesFolderPane(const Theme& theme, Actions actions, QWidget* parent = nullptr);

  void setFolders(const NotesPageSnapshot& snapshot);
  // The row of a folder ("folder.<name>"), or of "archive" and "trash".
  NotesFolderRow* row(const QString& key) const;

 private:
  Theme _theme;
  Actions _actions;
  NotesFolderRow* _archive;
  NotesFolderRow* _trash;
  std::unique_ptr<KeyedChildren> _keeper;
};

}  // namespace mp
