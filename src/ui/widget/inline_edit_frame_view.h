#pragma once

#include "ui/kit/view_context.h"
#include "ui/theme/argb.h"
#include "ui/widget/inline_edit_frame_snapshot.h"

#include <QCoroTask>
#include <QDate>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTime>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mp {

class FlowLayout;

// What the card does when an in-place editor is left by one of its buttons.
// Each closes the editor first (the card forgets which item it edits).
struct InlineEditorActions {
  // Closes without anything more (after a save, or Esc).
  std::function<void()> close;
  // To the bin (events: removed), with an undo offer.
  std::function<void()> remove;
  // Ticks a reminder done, or opens it again.
  std::function<void()> done;
  // Opens the item in the main window.
  std::function<void()> open;
};

// The frame every in-place editor of the widget sits in: an accent outline,
// so the row being edited stands out. Esc with the focus inside cancels; a
// press anywhere outside saves, unless a picker is open (`busy`). Every way
// out sets `closed` first, so the press that follows a button's own close,
// or a second Enter, does nothing.
class InlineEditFrame : public QFrame {
  Q_OBJECT

 public:
  ~InlineEditFrame() override;

  bool closed() const { return _closed; }
  bool picking() const { return _picking; }

  // Save and close (Enter, the save button, a press outside).
  virtual void save() = 0;
  // Close without saving (Esc).
  void cancel();

 protected:
  InlineEditFrame(const ViewContext& ctx, InlineEditorActions actions, QWidget* parent);

  // True the first time only: the caller then leaves.
  bool closeOnce();
  // Sets closed and runs `action` (one of the actions, or close when empty).
  void leaveBy(const std::function<void()>& action);
  virtual bool busy() const { return _picking; }
  // The field that takes the focus once the editor shows, and again after a picker.
  void focusFirst(QWidget* field) { _firstFocus = field; }
  // A day (within the editors' bounds) or a time asked of the presenter while
  // `picking`; `apply` runs with an answer only while the editor is still
  // there and open, then the first field takes the focus again.
  QCoro::Task<> pickDay(QDate initial, std::function<void(const QDate&)> apply);
  QCoro::Task<> pickClock(QTime initial, std::function<void(const QTime&)> apply);

  QVBoxLayout* column() const { return _column; }
  // A one-line field with its placeholder and font.
  QLineEdit* field(const QString& name, const QString& hint, double size, int weight);
  // The check-mark button that saves.
  QToolButton* saveButton(const QString& tooltip);
  // A compact text button with a 16-pixel icon, in `color` when given.
  QPushButton* smallButton(const QString& name, const QString& label, const QString& icon,
                           std::optional<Argb> color = std::nullopt);
  // The buttons, a gap, then the open button, which leaves by `open`.
  QWidget* actionRow(const QList<QWidget*>& buttons);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  ViewContext _ctx;
  InlineEditorActions _actions;

 private:
  QVBoxLayout* _column;
  QPointer<QWidget> _firstFocus;
  bool _closed = false;
  bool _picking = false;
  bool _filtering = false;
  bool _focused = false;
};

// The editors' chips, wrapping onto further lines; kept by key, so a tap that
// changes them leaves the chip pressed in place.
class InlineChipRow final : public QWidget {
  Q_OBJECT

 public:
  InlineChipRow(const Theme& theme, std::function<void(const QString& key)> tapped, QWidget* parent = nullptr);

  void setChips(const QList<InlineEditChip>& chips);
  // Tab goes from `field` through the chips in order, then on as before.
  void tabAfter(QWidget* field) { _tabAfter = field; }
  QPushButton* chip(const QString& key) const { return _byKey.value(key); }

 private:
  const Theme* _theme;
  std::function<void(const QString&)> _tapped;
  FlowLayout* _flow;
  QHash<QString, QPushButton*> _byKey;
  QList<InlineEditChip> _shown;
  QPointer<QWidget> _tabAfter;
};

}  // namespace mp
