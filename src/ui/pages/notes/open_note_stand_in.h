#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

namespace mp {

class ElidedLabel;

// Holds the open note's place beside or instead of the list until the note
// editor takes it: the note's title and Close. One is made per open note (its
// key is the note's id) and goes when another note opens or the note closes.
class OpenNoteStandIn : public QWidget {
  Q_OBJECT

 public:
  OpenNoteStandIn(const Theme& theme, const QString& noteId, std::function<void()> close, QWidget* parent = nullptr);

  const QString& noteId() const { return _noteId; }
  void setTitle(const QString& title);
  QString title() const;

 private:
  QString _noteId;
  ElidedLabel* _title;
};

}  // namespace mp
