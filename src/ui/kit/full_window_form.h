#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace mp {

// Where a full-window form shows in a window of this logical width: a page
// over the whole window up to 700, a modal dialog beyond.
bool formShowsAsDialog(int windowWidth);

// One editor form over a window, for editors too large for a small dialog:
// a fixed header (title, extra buttons, close), a scrolling body and a fixed
// footer (extra buttons, "Cancel", "Save"). On a narrow window it is a page
// covering the window; on a wide one a modal dialog over a dimmed backdrop,
// inset 24 on every side and at most 620 × 820, where a press on the backdrop
// cancels. Escape and the close button cancel too. It follows the window's
// size, and switches between page and dialog as the window crosses the width.
// It never runs an event loop of its own: it reports through its signals and
// deletes itself once closed.
class FullWindowForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInset = 24;
  static constexpr int kMaxWidth = 620;
  static constexpr int kMaxHeight = 820;

  FullWindowForm(QWidget* inWindow, const Theme& theme, const QString& title);

  void setTitle(const QString& title);
  // The body goes into the scrolling area; the form takes ownership.
  void setBody(QWidget* body);
  QWidget* body() const;
  QScrollArea* scrollArea() const { return _scroll; }
  // An icon button in the header, before the close button.
  QPushButton* addHeaderButton(const QString& icon, const QString& tooltip, const QString& name);
  // A text button with a leading icon in the header, before the close button.
  QPushButton* addHeaderTextButton(const QString& icon, const QString& text, const QString& name);
  // A page without Save and Cancel: the footer and its divider go.
  void hideFooter();
  // A text button at the footer's start, before "Cancel" and "Save".
  QPushButton* addFooterButton(const QString& icon, const QString& text, const QString& name);
  // Puts the body's controls in the Tab chain in the order they are laid out
  // (depth first, as built), so controls a redraw made later still come in place.
  void chainFocus();
  QPushButton* saveButton() const { return _save; }
  QPushButton* cancelButton() const { return _cancel; }
  QFrame* panel() const { return _panel; }
  bool showsAsDialog() const { return _dialog; }

  // Closes the form (once) and deletes it on a later turn.
  void close();
  bool isClosed() const { return _closed; }

 signals:
  // "Save" was pressed; the form stays open until its owner closes it.
  void saveRequested();
  // Cancelled by "Cancel", the close button, Escape or the backdrop; the form closes itself.
  void cancelled();
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cancel();
  void place();
  void restyle();

  Theme _theme;
  QFrame* _panel;
  QLabel* _title;
  QHBoxLayout* _headerButtons;
  QHBoxLayout* _footerButtons;
  QScrollArea* _scroll;
  QPushButton* _cancel;
  QPushButton* _save;
  QWidget* _footer;
  QWidget* _divider;
  bool _dialog = false;
  bool _closed = false;
};

}  // namespace mp
