#pragma once

#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/theme/theme.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mp {

struct VoicePackSnapshot;

// The offline voice pack's card: what the pack is doing (missing, downloading
// with its figure, unpacking, ready, failed) and the one thing to do about it.
// It follows the local voice alone and refreshes in place at each of its
// notifications. From 440 px of its own width icon, text and button share one
// line; narrower, the button stands under them.
class VoicePackCard : public QFrame {
  Q_OBJECT

 public:
  VoicePackCard(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

  // Shows the local voice as it is now.
  void refresh();
  // Shows one state of the pack (what refresh() does with the live one).
  void showPack(const VoicePackSnapshot& pack);
  QLabel* text() const { return _text; }
  QPushButton* button() const { return _button; }
  QProgressBar* bar() const { return _bar; }
  bool oneRow() const { return _oneRow; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void press();
  void place(bool oneRow);

  ViewContext _context;
  SettingsWrite _write;
  QGridLayout* _grid;
  QLabel* _icon;
  QLabel* _text;
  QProgressBar* _bar;
  QPushButton* _button;
  QString _iconName;
  QString _buttonText;
  bool _oneRow = true;
  bool _placed = false;
};

}  // namespace mp
