#include "core/dictation/dictation.h"

#include <QRegularExpression>

namespace mp {

namespace {
const QChar kListItem(0x2028);

struct Replacement {
  QRegularExpression pattern;
  QString text;
};

const std::vector<Replacement>& replacements() {
  static const std::vector<Replacement> table = [] {
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    // Items, paragraphs and lines swallow the space on both sides; punctuation
    // only the space before it, so the next word stays apart.
    return std::vector<Replacement>{
        {QRegularExpression(QStringLiteral("\\s*\\b(new|next) (item|point|bullet)\\b\\s*"), ci), QString(kListItem)},
        {QRegularExpression(QStringLiteral("\\s*\\bnew paragraph\\b\\s*"), ci), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral("\\s*\\bnew line\\b\\s*"), ci), QStringLiteral("\n")},
        {QRegularExpression(QStringLiteral("\\s*\\b(full stop|period)\\b"), ci), QStringLiteral(".")},
        {QRegularExpression(QStringLiteral("\\s*\\bcomma\\b"), ci), QStringLiteral(",")},
        {QRegularExpression(QStringLiteral("\\s*\\bquestion mark\\b"), ci), QStringLiteral("?")},
        {QRegularExpression(QStringLiteral("\\s*\\bexclamation (mark|point)\\b"), ci), QStringLiteral("!")},
        {QRegularExpression(QStringLiteral("\\s*\\bcolon\\b"), ci), QStringLiteral(":")},
    };
  }();
  return table;
}

// A lower-case ASCII letter at the start, after a sentence end and white space,
// after a line feed or right after a list-item separator.
const QRegularExpression& sentenceStart() {
  static const QRegularExpression re(QStringLiteral("(?:^|[.!?]\\s+|[\\n\\x{2028}])[a-z]"));
  return re;
}
}  // namespace

QString Dictation::applyCommands(const QString& text, const Settings& settings) {
  QString out = text.trimmed();
  if (!settings.dictationCommands) return out;
  for (const auto& r : replacements()) out.replace(r.pattern, r.text);
  auto it = sentenceStart().globalMatch(out);
  while (it.hasNext()) {
    const auto m = it.next();
    const qsizetype at = m.capturedEnd() - 1;
    out[at] = out[at].toUpper();
  }
  return out;
}

}  // namespace mp
