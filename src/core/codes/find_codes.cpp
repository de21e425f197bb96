/*
 * Collects candidate codes from a text in passes that share one result list. Prefixed codes come
 * first and need no other evidence; bare digits and letter-digit mixes count only once the text
 * has a word about codes. Because of that order, prefixed codes keep their places when the list is
 * cut to three.
 */
#include "core/codes/find_codes.h"

#include <QRegularExpression>

namespace mp {

namespace {

struct Patterns {
  QRegularExpression prefixed{QStringLiteral(R"(\b[A-Z]{1,3}-(\d{4,8})\b)")};
  QRegularExpression talksAboutACode{
      QString::fromUtf8(R"((codes?\b|\b(?:otp|one[- ]?time|pass ?codes?|pins?|verif\w*|security|authenticat\w*|auth|)"
                        R"(log ?in|login|sign[- ]?in|2fa|mfa|tokens?|confirm\w*|kode|c[oó]digo)\b))"),
      QRegularExpression::CaseInsensitiveOption};
  // PCRE2 needs a fixed-length look-behind: the optional blank or hyphen after
  // a digit or money sign is spelled out as its own alternative.
  QRegularExpression digits{
      QString::fromUtf8(R"((?<![\d$£€¥#][ -]|[\d$£€¥#.,:/])(\d{3}[ -]\d{3}|\d{4,8})(?![ -]?\d|[.,:/]\d|\s?(?:am|pm)\b|%))"),
      QRegularExpression::CaseInsensitiveOption};
  // The two look-aheads demand a digit and a capital: "AB12C" passes, "HELLO" and "12345" do not.
  QRegularExpression mixed{QStringLiteral(R"(\b(?=[A-Z0-9]*\d)(?=[A-Z0-9]*[A-Z])[A-Z0-9]{5,8}\b)")};
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

bool isYear(const QString& candidate) {
  if (candidate.size() != 4) return false;
  const int value = candidate.toInt();
  return value >= 1950 && value <= 2099;
}

}  // namespace

QStringList findCodes(const QString& text) {
  const Patterns& p = patterns();
  QStringList result;
  auto add = [&result](const QString& code) {
    if (!result.contains(code)) result.append(code);
  };

  for (auto it = p.prefixed.globalMatch(text); it.hasNext();) add(it.next().captured(1));
  if (!p.talksAboutACode.match(text).hasMatch()) return result;

  QStringList candidates;
  static const QRegularExpression separators(QStringLiteral("[ -]"));
  // Removing the separator lets "123 456" and "123-456" count as one code.
  for (auto it = p.digits.globalMatch(text); it.hasNext();)
    candidates.append(it.next().captured(1).remove(separators));
  QStringList withoutYears;
  for (const auto& c : candidates) {
    if (!isYear(c)) withoutYears.append(c);
  }
  // Years are dropped only when another number remains: 4821 and 2024 give 4821, but 2024 alone is
  // kept.
  for (const auto& c : withoutYears.isEmpty() ? candidates : withoutYears) add(c);

  for (auto it = p.mixed.globalMatch(text); it.hasNext();) add(it.next().captured(0));
  return result.mid(0, 3);
}

}  // namespace mp
