#pragma once

#include "ui/kit/page_context.h"
#include "ui/settings/frame/settings_frame_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace mp {

class ElidedLabel;
class NavRow;

// The settings tab: sixteen sections in five groups. Wider than 820 px (the
// whole window's width) a side navigation stands beside the chosen section;
// narrower, an index of all sections leads to one section at a time under a
// header line with a back button.
//
// The shell hands it the section a request named and whether the tab is on
// screen (follow()); only a section different from the last one handed over
// moves the page. While the tab shows a section in the narrow layout, back
// (Alt+Left, the mouse's back button, Esc) returns to the index.
//
// A section's body is made by its builder (settings_section_builders.h) when
// the section is chosen, and refreshes itself in place until another is.
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  SettingsPage(const PageContext& context, const std::optional<QString>& toOpen, QWidget* parent = nullptr);

  // Each build of the shell: the section to open (none: keep) and whether
  // the settings tab is the one on screen.
  void follow(const std::optional<QString>& toOpen, bool shown);
  // A request to go back; true when the page took it.
  bool back();

  const SettingsFrameState& frame() const { return _frame; }
  // The section body on screen and its id.
  QWidget* body() const { return _body; }
  const QString& bodyId() const { return _bodyId; }
  bool shown() const { return _shown; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* makeWide();
  QWidget* makeIndex();
  QWidget* makeSingle();
  void choose(const QString& id, bool fromIndex);
  void replaceLayer(int layer, QWidget* made);
  void relayout();
  double windowWidth() const;

  PageContext _context;
  SettingsFrameState _frame;
  bool _shown = false;
  QPointer<QWidget> _watchedWindow;

  QStackedLayout* _stack;
  QWidget* _wide;
  QVBoxLayout* _wideSlot = nullptr;
  QList<NavRow*> _navRows;
  QScrollArea* _index;
  QWidget* _single;
  QVBoxLayout* _singleSlot;
  ElidedLabel* _singleTitle;

  QScrollArea* _scroll;
  QVBoxLayout* _bodyColumn;
  QPointer<QWidget> _body;
  QString _bodyId;
};

}  // namespace mp
