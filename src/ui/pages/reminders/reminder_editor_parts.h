#pragma once

#include "ui/pages/reminders/reminder_editor_snapshot.h"
#include "ui/theme/theme.h"

#include <QLabel>
#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mp {

// A wrapping row of chips, one per choice; a press reports the choice's key.
// The buttons are reused while the keys stay the same, so a redraw keeps focus.
class ChoiceChips : public QWidget {
  Q_OBJECT

 public:
  // `checks`: chips show their selection (single or toggle choices); without, they are plain actions.
  ChoiceChips(const Theme& theme, bool checks, QWidget* parent = nullptr);
  void setChoices(const QList<EditorChoice>& choices);
  QPushButton* chip(const QString& key) const;

 signals:
  void chosen(const QString& key);

 private:
  void restyle(QPushButton* button, const EditorChoice& choice);

  Theme _theme;
  bool _checks;
  QList<QPushButton*> _buttons;
  QList<EditorChoice> _choices;
};

// A section title in capitals, in the primary colour, 11 bold with letter spacing 1.
class SectionHeader : public QLabel {
 public:
  SectionHeader(const Theme& theme, const QString& title, QWidget* parent = nullptr);
};

// A colour circle 26 across; the no-colour one shows a crossed-out colour icon.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  ColorSwatch(const Theme& theme, QWidget* parent = nullptr);
  void setChoice(const EditorChoice& choice);
  const EditorChoice& choice() const { return _choice; }

 signals:
  void tapped(const QString& key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Theme _theme;
  EditorChoice _choice;
};

// The ordered steps: a tick box, the text (struck through when done), a remove
// button and a drag handle per row. A drag starts at once from a handle and
// ends where the pointer is let go; no event loop of its own.
class StepsList : public QWidget {
  Q_OBJECT

 public:
  StepsList(const Theme& theme, QWidget* parent = nullptr);
  void setSteps(const QList<SubTask>& steps);
  // The drop position, in the list before the step left its place, for a pointer at `y` (list coordinates).
  int dropIndexAt(int y) const;

 signals:
  void ticked(const QString& id, bool done);
  void removed(const QString& id);
  void moved(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class StepHandle;
  void dragTo(int index, int y);
  void dropAt(int index, int y);

  Theme _theme;
  QVBoxLayout* _rows;
  QList<QWidget*> _rowWidgets;
  QList<SubTask> _steps;
  int _dropLine = -1;  // the y of the drop marker while dragging
};

// The steps section: its header, the step rows and the "Add a step" field.
class StepsEditor : public QWidget {
  Q_OBJECT

 public:
  StepsEditor(const Theme& theme, const QString& header, QWidget* parent = nullptr);
  StepsList* list() const { return _list; }
  QLineEdit* entry() const { return _entry; }

 private:
  StepsList* _list;
  QLineEdit* _entry;
};

// A text field with a small leading icon; the hint is its accessible name too.
QLineEdit* editWithIcon(const Theme& theme, const QString& icon, const QString& hint, QWidget* parent);

}  // namespace mp
