#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

class QToolButton;

namespace mp {

// The speaker button of the title bar and the Today page: its look tells the
// voice mode in effect; it opens the sound and voice menu.
class VoiceMenuButton : public ReactiveView {
  Q_OBJECT

 public:
  VoiceMenuButton(const ViewContext& context, int iconSize = 20, QWidget* parent = nullptr);
  QToolButton* button() const { return _button; }

 protected:
  void refresh() override;

 private:
  void open();
  void act(const QString& choice);

  ViewContext _context;
  int _iconSize;
  QToolButton* _button;
};

}  // namespace mp
