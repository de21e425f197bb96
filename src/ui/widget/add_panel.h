#pragma once

#include "ui/add_menu/add_kind.h"
#include "ui/kit/view_context.h"
#include "ui/widget/add_panel_snapshot.h"

#include <QFrame>

#include <QPointF>

#include <functional>
#include <utility>

class QLineEdit;
class QPlainTextEdit;

namespace mp {

class QuickAddBar;

// The widget's panel for adding a to-do (the quick-add line) or a note (title
// and body) without leaving the card. Escape closes it and Ctrl+Enter saves a
// note while the focus is inside it. The panel and the header's add button
// form one tap group: a press outside both closes the panel, but only while
// nothing but blanks has been typed, so a stray click never loses text.
class AddPanel final : public QFrame {
  Q_OBJECT

 public:
  // The dynamic property "tapGroup" with this value puts a widget (the
  // header's add button) in the panel's group.
  static constexpr const char* kTapGroup = "mp-widget-add";

  struct Actions {
    // Closes the panel (the card drops it).
    std::function<void()> close;
    // Closes it and asks the main window for the full form.
    std::function<void()> more;
  };

  AddPanel(const ViewContext& ctx, AddKind kind, Actions actions, QWidget* parent = nullptr);
  ~AddPanel() override;

  AddKind kind() const { return _kind; }
  const AddPanelSnapshot& snapshot() const { return _snapshot; }
  // Nothing but blanks typed.
  bool empty() const { return _empty; }
  // Null in the other panel.
  QLineEdit* titleField() const { return _title; }
  QPlainTextEdit* bodyField() const { return _body; }
  QuickAddBar* quickAdd() const { return _quickAdd; }
  // Stores the typed note (trimmed) and closes; with nothing typed, just closes.
  void saveNote();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* header();
  void buildNote();
  void buildTodo();
  void track();
  void setEmpty(bool empty);
  void fitBody();
  // Later: the close may come from inside one of the panel's own widgets.
  void closeSoon();
  bool inGroup(QObject* target) const;

  ViewContext _ctx;
  AddKind _kind;
  Actions _actions;
  AddPanelSnapshot _snapshot;
  bool _empty = true;
  bool _filtering = false;
  bool _focused = false;
  std::pair<quint64, QPointF> _lastPress;
  QLineEdit* _title = nullptr;
  QPlainTextEdit* _body = nullptr;
  QuickAddBar* _quickAdd = nullptr;
};

}  // namespace mp
