#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QFrame;
class QVBoxLayout;

namespace mp {

// A modal sheet that rises from the bottom of a window over a dimmed scrim:
// surface colour, top corners rounded, a drag handle. A click on the scrim or
// Escape dismisses it; the content ends it with an answer through choose().
class BottomSheet : public QWidget {
  Q_OBJECT

 public:
  BottomSheet(QWidget* inWindow, const Theme& theme, const QString& title);

  // The content goes under the title; the sheet takes ownership.
  void setContent(QWidget* content);
  QFrame* panel() const { return _panel; }

  void choose(const QString& key);
  void dismiss();

 signals:
  void chosen(const QString& key);
  void dismissed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QFrame* _panel;
  QVBoxLayout* _body;
  bool _ended = false;
};

}  // namespace mp
