/*
 * Turns stored settings and a card's working data into plain values for display, and writes edits
 * back into the settings. aiCardSnapshot is the reading half, where typed drafts take precedence
 * over stored text. The setters and applyAiDraft are the writing half and go through aiEntryOf.
 * The other functions supply the card's texts and convert between a provider and its position in
 * kAiProviders.
 */
#include "ui/settings/ai/ai_snapshot.h"

#include "core/ai/ai_exception.h"
#include "core/settings/settings.h"

#include <stdexcept>

namespace mp {

namespace {

// Returns a reference into aiConfigs, so use it at once, as both setters do: a later append may
// move the entries.
AiConfig& aiEntryOf(Settings& settings, AiProvider provider) {
  for (AiConfig& c : settings.aiConfigs)
    if (c.provider == provider) return c;
  settings.aiConfigs.emplace_back(provider);
  return settings.aiConfigs.back();
}

}  // namespace

QString aiAddressLabel() {
  return QStringLiteral("Server address (OpenAI-compatible, e.g. Ollama http://localhost:11434/v1)");
}

std::optional<QUrl> aiKeyPage(AiProvider provider) {
  switch (provider) {
    case AiProvider::claude: return QUrl(QStringLiteral("https://console.anthropic.com/settings/keys"));
    case AiProvider::openai: return QUrl(QStringLiteral("https://platform.openai.com/api-keys"));
    case AiProvider::gemini: return QUrl(QStringLiteral("https://aistudio.google.com/app/apikey"));
    case AiProvider::grok: return QUrl(QStringLiteral("https://console.x.ai/"));
    case AiProvider::custom: break;
  }
  return std::nullopt;
}

AiCardSnapshot aiCardSnapshot(const Settings& settings, AiProvider provider, const AiCardWork& work, bool keyStored) {
  const bool custom = provider == AiProvider::custom;
  const AiConfig config = settings.ai(provider);
  AiCardSnapshot c;
  c.provider = provider;
  c.label = AiProviderX::label(provider);
  // A stored key wins over the custom provider's own mark, so customWithoutKey appears only while
  // no key is stored.
  c.mark = keyStored ? AiKeyMark::saved : custom ? AiKeyMark::customWithoutKey : AiKeyMark::none;
  c.keyLabel = keyStored ? QStringLiteral("API key saved (type to replace)")
               : custom  ? QStringLiteral("API key (if your server needs one)")
                         : QStringLiteral("API key");
  c.keyPage = aiKeyPage(provider);
  // An empty listing keeps the text field, as a drop-down would have nothing to offer. With ids a,
  // b, c and stored model b the index is 1; a stored model outside the list gives -1.
  if (work.models && !work.models->isEmpty()) {
    c.modelChoice = true;
    c.models = *work.models;
    c.modelIndex = int(c.models.indexOf(config.model));
  }
  // A draft the user has emptied still counts as a draft, so the field stays blank instead of
  // falling back to the stored model.
  c.modelText = work.draft.model.value_or(config.model);
  c.hasAddress = custom;
  if (custom) c.address = work.draft.baseUrl.value_or(config.baseUrl);
  c.status = work.status;
  return c;
}

void setAiModel(Settings& settings, AiProvider provider, const QString& model) {
  aiEntryOf(settings, provider).model = model;
}

void setAiBaseUrl(Settings& settings, AiProvider provider, const QString& baseUrl) {
  aiEntryOf(settings, provider).baseUrl = baseUrl;
}

// A field without a draft keeps its stored value, while a draft of blanks alone is stored as empty
// text.
void applyAiDraft(Settings& settings, AiProvider provider, const AiDraft& draft) {
  if (draft.model) setAiModel(settings, provider, draft.model->trimmed());
  if (draft.baseUrl) setAiBaseUrl(settings, provider, draft.baseUrl->trimmed());
}

QString aiModelsStatus(qsizetype count) { return QString::number(count) + QStringLiteral(" models available."); }

QString aiWorksStatus(const QString& reply) {
  return QStringLiteral("Works: \"") + reply + QLatin1Char('"');
}

QString aiKeyStatus(bool removed) { return removed ? QStringLiteral("Key removed.") : QStringLiteral("Key saved."); }

QString aiKeyFailure(const QString& reason) { return QStringLiteral("Couldn't store the key: ") + reason; }

// Rethrows to get the exception's type back. The pointer must not be null; AiWork passes
// std::current_exception() from inside a handler.
QString aiFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AiException& e) {
    return e.sentence();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Something went wrong.");
}

// An empty key is skipped because it would match at every position. With key abc, "bad key abc"
// ends in four bullets instead.
QString aiWithoutKey(QString line, const QString& key) {
  if (!key.isEmpty()) line.replace(key, QStringLiteral("\u2022\u2022\u2022\u2022"));
  return line;
}

QString aiTestSystem() { return QStringLiteral("Reply with one short friendly sentence."); }
QString aiTestPrompt() { return QStringLiteral("Say hello to Mirel Pindle."); }

// A provider missing from kAiProviders gives 0, so the result stays a valid index into arrays of
// that size.
int aiProviderIndex(AiProvider provider) {
  for (int i = 0; i < int(kAiProviders.size()); ++i)
    if (kAiProviders[i] == provider) return i;
  return 0;
}

AiProvider aiProviderAt(int index) {
  return index >= 0 && index < int(kAiProviders.size()) ? kAiProviders[index] : AiProvider::claude;
}

}  // namespace mp
