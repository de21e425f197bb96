#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace mp {

// A labelled row of a settings group: the label, an optional subtitle under it
// in small muted type, an optional trailing control and optional content below
// at full width. From 480 px of its own width the trailing control stands at
// the right end of the label's line (shrinking to fit); narrower, it goes under
// the label in a strip that scrolls sideways.
//
//   auto* row = new SettingsRow(theme, "Theme");
//   row->setTrailing(new SegmentedChoice(theme));
class SettingsRow : public QWidget {
  Q_OBJECT

 public:
  SettingsRow(const Theme& theme, const QString& label, const QString& subtitle = {}, QWidget* parent = nullptr);

  // New texts (an empty subtitle hides it), shown as plain text.
  void setTexts(const QString& label, const QString& subtitle);
  // The row owns the control from here.
  void setTrailing(QWidget* control);
  void setBelow(QWidget* content);

  QWidget* trailing() const { return _trailing; }
  // Whether the trailing control stands on the label's line now.
  bool inlineTrailing() const { return _inline; }
  QLabel* label() const { return _label; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place(bool inlineTrailing);
  void fit();
  void fitInline();
  void fitStrip();

  QVBoxLayout* _column;
  QHBoxLayout* _line;
  QLabel* _label;
  QLabel* _subtitle;
  QScrollArea* _strip;
  QWidget* _trailing = nullptr;
  bool _inline = true;
};

}  // namespace mp
