#pragma once

#include "core/ai/ai_provider.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/ai/ai_work.h"
#include "ui/settings/frame/settings_write.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QVBoxLayout;

namespace mp {

class AiCard;
class SettingsSwitch;

// The "ai" settings section: which provider the assistant uses, its three
// switches, and one card per provider (key, model, test). The cards' status
// lines, listed models and typed drafts live in the page's working data, so
// they outlast a visit of another section but not the page.
class AiView : public ReactiveView {
  Q_OBJECT

 public:
  AiView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

  AiCard* card(AiProvider provider) const;
  AiWork* work() const { return _work; }

 protected:
  void refresh() override;
  bool event(QEvent* event) override;

 private:
  void makeCards();
  SettingsSwitch* makeSwitch(const QString& key);

  ViewContext _context;
  SettingsWrite _write;
  QPointer<AiWork> _work;
  QComboBox* _default;
  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
  QVBoxLayout* _cardsColumn;
  QList<AiCard*> _cards;
};

}  // namespace mp
