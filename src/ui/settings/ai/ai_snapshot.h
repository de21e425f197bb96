#pragma once

#include "core/ai/ai_provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

namespace mp {

struct Settings;

// Text typed into a card's model or address field and not stored yet.
struct AiDraft {
  std::optional<QString> model;
  std::optional<QString> baseUrl;
  bool empty() const { return !model && !baseUrl; }
};

// What the AI section remembers of one card while the settings page lives:
// the last status line, the ids last listed and the typed drafts.
struct AiCardWork {
  QString status;
  std::optional<QStringList> models;
  AiDraft draft;
};

// The state icon of a card's head line.
enum class AiKeyMark { saved, customWithoutKey, none };

// What one provider's card shows.
struct AiCardSnapshot {
  AiProvider provider = AiProvider::claude;
  QString label;
  AiKeyMark mark = AiKeyMark::none;
  QString keyLabel;
  std::optional<QUrl> keyPage;  // none for the custom provider
  // A drop-down of listed ids once a listing found some, else the text field.
  bool modelChoice = false;
  QStringList models;
  int modelIndex = -1;  // the stored model among the listed ids; none otherwise
  QString modelText;    // the draft while there is one, else the stored model
  bool hasAddress = false;  // the custom provider's server address field
  QString address;
  QString status;
};
AiCardSnapshot aiCardSnapshot(const Settings& settings, AiProvider provider, const AiCardWork& work, bool keyStored);

// The label of the custom provider's address field.
QString aiAddressLabel();
// Where each provider makes API keys; none for the custom provider.
std::optional<QUrl> aiKeyPage(AiProvider provider);

// The provider's entry of `aiConfigs` (appended when missing), so a write
// reaches the stored list rather than a copy.
void setAiModel(Settings& settings, AiProvider provider, const QString& model);
void setAiBaseUrl(Settings& settings, AiProvider provider, const QString& baseUrl);
// Writes what the draft holds, trimmed.
void applyAiDraft(Settings& settings, AiProvider provider, const AiDraft& draft);

// The status lines of the card.
QString aiModelsStatus(qsizetype count);
QString aiWorksStatus(const QString& reply);
QString aiKeyStatus(bool removed);
QString aiKeyFailure(const QString& reason);
// The plain sentence of a failed request: the client's own sentence, or the
// failure's description.
QString aiFailureText(const std::exception_ptr& failure);

// `line` with every occurrence of `key` blotted out: some providers repeat
// the key they refused, and a key is never shown.
QString aiWithoutKey(QString line, const QString& key);

// The system text and message of "Test".
QString aiTestSystem();
QString aiTestPrompt();

// The "Assistant uses" drop-down: the providers in order, with their labels.
int aiProviderIndex(AiProvider provider);
AiProvider aiProviderAt(int index);

}  // namespace mp
