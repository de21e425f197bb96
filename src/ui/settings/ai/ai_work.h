#pragma once

#include "ui/kit/view_context.h"
#include "ui/settings/ai/ai_snapshot.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/settings/frame/settings_write.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QWidget;

namespace mp {

class Secrets;

// The AI section's working data while the settings page lives: per provider
// the last status line, the ids last listed and the typed model and address
// drafts. The settings hold only what was stored, so a draft is written with
// the next write of the section, by Enter or focus loss, by "Test" and "List
// models", and when this goes with the page.
//
// A request answers into the card that asked; the last to finish wins, and
// one that finishes after the page went is dropped.
class AiWork : public QObject {
  Q_OBJECT

 public:
  AiWork(const ViewContext& context, SettingsWrite write, QObject* parent = nullptr);
  ~AiWork() override;

  // The working data of the settings page holding `body`; a body outside a
  // settings page keeps its own.
  static AiWork* of(QWidget* body, const ViewContext& context, const SettingsWrite& write);

  const AiCardWork& card(AiProvider provider) const;
  bool keyStored(AiProvider provider) const;

  void setModelDraft(AiProvider provider, const QString& text);
  void setAddressDraft(AiProvider provider, const QString& text);
  // One write of the settings with every draft stored, then `change`.
  void write(const std::function<void(Settings&)>& change = {});

  // "List models" and "Test" of a card.
  QCoro::Task<> listModels(AiProvider provider);
  QCoro::Task<> test(AiProvider provider);
  // Where the card's key field saves: the outcome becomes the card's status.
  SecretSlot keySlot(AiProvider provider);
  void setStatus(AiProvider provider, const QString& line);

 signals:
  void changed();

 private:
  AiCardWork& at(AiProvider provider);
  static QCoro::Task<> saveAiKey(QPointer<AiWork> self, Secrets* secrets, QString name, AiProvider provider,
                                 QString text);
  bool hasDrafts() const;
  QString storedKey(AiProvider provider) const;

  ViewContext _context;
  SettingsWrite _write;
  std::array<AiCardWork, kAiProviders.size()> _cards;
};

}  // namespace mp
