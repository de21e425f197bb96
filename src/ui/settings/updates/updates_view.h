#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mp {

class ClampedText;
class SettingsGroup;

// The "updates" settings section: the updater's status card with its
// buttons, the update mode and where new versions come from. The card
// follows the updater while the section is shown; what it starts goes on
// after the section is left.
class UpdatesView : public ReactiveView {
  Q_OBJECT

 public:
  UpdatesView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  QWidget* makeCard();
  QWidget* makeModes();

  ViewContext _context;
  SettingsWrite _write;
  SettingsGroup* _card = nullptr;
  QLabel* _icon = nullptr;
  QLabel* _title = nullptr;
  QLabel* _status = nullptr;
  QProgressBar* _progress = nullptr;
  QPushButton* _check = nullptr;
  QPushButton* _download = nullptr;
  QPushButton* _install = nullptr;
  QPushButton* _whatsNew = nullptr;
  ClampedText* _notes = nullptr;
  QButtonGroup* _modes = nullptr;
};

}  // namespace mp
