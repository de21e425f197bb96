#pragma once

#include <QString>

#include <optional>

namespace mp {

// How the user's question widens what the assistant is told.
namespace QuestionKinds {
// Asks about the past ("did", "yesterday", "last week", …): more history goes along.
bool asksHistory(const QString& question);
// Asks about mail ("email", "inbox", "mail"): message texts go along.
bool asksMail(const QString& question);
// The message key of the first "[email:<key>]" tag, if any.
std::optional<QString> mailTag(const QString& question);
// The question as shown and logged: every tag, with the blanks before it,
// removed, then trimmed.
QString withoutMailTags(const QString& question);
}  // namespace QuestionKinds

}  // namespace mp
