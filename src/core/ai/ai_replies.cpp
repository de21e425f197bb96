/*
 * Picks the answer text or the model ids out of parsed provider replies. The small readers at the
 * top turn a missing or wrongly typed member into an empty list, an empty object or no text, so
 * the functions below can chain lookups without checking each level. Where a reply explains why it
 * has no answer, an AiException carries that as a sentence.
 */
#include "core/ai/ai_replies.h"

#include "core/ai/ai_exception.h"
#include "core/json/json_values.h"

namespace mp::ai_replies {

namespace {

// listAt and objectAt return references, so their fall-backs must outlive the call. Otherwise the
// reference points into the reply and is valid only as long as that is.
const Json kEmptyList = Json::array();
const Json kEmptyObject = Json::object();

// The member under `key` when it is a list, else an empty list.
const Json& listAt(const Json& object, const char* key) {
  if (!object.is_object()) return kEmptyList;
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : kEmptyList;
}

const Json& objectAt(const Json& object, const char* key) {
  if (!object.is_object()) return kEmptyObject;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : kEmptyObject;
}

// A member present and not null, as text.
std::optional<QString> textAt(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return jsonTextForm(*it);
}

// The "text" of every object in `parts`, joined; parts without one add nothing.
QString joinedTexts(const Json& parts, const char* typeWanted = nullptr) {
  QString out;
  for (const Json& part : parts) {
    if (!part.is_object()) continue;
    // A part without a type compares unequal and is skipped too.
    if (typeWanted && textAt(part, "type") != QLatin1String(typeWanted)) continue;
    out += textAt(part, "text").value_or(QString());
  }
  return out;
}

}  // namespace

QString anthropicAnswer(const Json& reply) {
  const std::optional<QString> stop = textAt(reply, "stop_reason");
  if (stop == u"refusal") throw AiException(QStringLiteral("Claude declined this request. Try rephrasing it."));
  const QString text = joinedTexts(listAt(reply, "content"), "text");
  // Text that was cut off is still returned; only a cut-off with no text at all is an error.
  if (stop == u"max_tokens" && text.isEmpty())
    throw AiException(QStringLiteral("The answer was too long. Ask for something shorter."));
  return text.trimmed();
}

QString geminiAnswer(const Json& reply) {
  const Json& candidates = listAt(reply, "candidates");
  // Covers a missing member and one that is not a list as well as an empty list.
  if (candidates.empty()) {
    if (const auto reason = textAt(objectAt(reply, "promptFeedback"), "blockReason"))
      throw AiException(QStringLiteral("Gemini declined this request (") + *reason + QStringLiteral(")."));
    throw AiException(QStringLiteral("Gemini returned no answer."));
  }
  return joinedTexts(listAt(objectAt(candidates.front(), "content"), "parts")).trimmed();
}

QString openAiAnswer(const Json& reply, const QString& label) {
  const Json& choices = listAt(reply, "choices");
  if (choices.empty()) throw AiException(label + QStringLiteral(" returned no answer."));
  const Json& choice = choices.front();
  // contains() comes first because operator[] on a const object must not be given a missing key.
  if (!choice.is_object() || !choice.contains("message") || !choice["message"].is_object()) return {};
  const Json& message = choice["message"];
  const auto content = message.find("content");
  // A string ends the search even when empty; the refusal is read only when content is neither a
  // string nor a list, such as null.
  if (content != message.end() && content->is_string()) return fromUtf8(content->get_ref<const std::string&>()).trimmed();
  if (content != message.end() && content->is_array()) return joinedTexts(*content).trimmed();
  if (const auto refusal = textAt(message, "refusal")) throw AiException(label + QStringLiteral(" declined: ") + *refusal);
  return {};
}

QStringList idsOf(const Json& reply) {
  QStringList ids;
  for (const Json& model : listAt(reply, "data"))
    if (const auto id = textAt(model, "id")) ids.append(*id);
  return ids;
}

QStringList geminiModels(const Json& reply) {
  QStringList names;
  for (const Json& model : listAt(reply, "models")) {
    const Json& methods = listAt(model, "supportedGenerationMethods");
    // A model that lists no methods gets the empty list here and is left out.
    if (std::find(methods.begin(), methods.end(), Json("generateContent")) == methods.end()) continue;
    std::optional<QString> found = textAt(model, "name");
    if (!found) continue;
    QString name = *found;
    // Removes the first "models/", 7 characters, wherever it stands: "models/abc" becomes "abc",
    // and a name without it stays whole.
    const qsizetype at = name.indexOf(u"models/");
    if (at >= 0) name.remove(at, 7);
    names.append(name);
  }
  return names;
}

}  // namespace mp::ai_replies
