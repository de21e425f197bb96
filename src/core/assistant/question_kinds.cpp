/*
 * Sorts questions by fixed patterns and reads or strips their mail tags; each pattern is compiled
 * once, on first use.
 */
#include "core/assistant/question_kinds.h"

#include <QRegularExpression>

namespace mp::QuestionKinds {

bool asksHistory(const QString& question) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(\b(did|done|finished|ticked|completed|history|last (week|month)|yesterday|ago|when did)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(question).hasMatch();
}

bool asksMail(const QString& question) {
  // A tag's own "email" matches too, so "[email:42]" alone counts as asking about mail.
  static const QRegularExpression pattern(QStringLiteral(R"(\bemails?\b|\binbox\b|\bmail\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(question).hasMatch();
}

std::optional<QString> mailTag(const QString& question) {
  // The key needs at least one character, so "[email:]" is no tag.
  static const QRegularExpression pattern(QStringLiteral(R"(\[email:([^\]]+)\])"));
  const QRegularExpressionMatch match = pattern.match(question);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

QString withoutMailTags(const QString& question) {
  // "Reply to [email:42] today" becomes "Reply to today", with one blank left.
  static const QRegularExpression pattern(QStringLiteral(R"(\s*\[email:[^\]]+\])"));
  return QString(question).remove(pattern).trimmed();
}

}  // namespace mp::QuestionKinds
