#pragma once

#include "core/json/json.h"

#include <QString>
#include <QStringList>

// What the client takes from each wire style's checked reply object.
namespace mp::ai_replies {

// Anthropic messages: the joined text blocks, or the refusal / cut-off sentence.
QString anthropicAnswer(const Json& reply);
// Gemini generateContent: the first candidate's joined parts, or why there is none.
QString geminiAnswer(const Json& reply);
// OpenAI-compatible chat completions; `label` names the provider in its sentences.
QString openAiAnswer(const Json& reply, const QString& label);

// The "id" of every object under "data", in the order received.
QStringList idsOf(const Json& reply);
// Gemini models that can generate content, without their first "models/".
QStringList geminiModels(const Json& reply);

}  // namespace mp::ai_replies
