/*
 * Turns a repeat given as text into a rule and tests days against such a rule; both number
 * weekdays from 1 for Monday to 7 for Sunday, as QDate does.
 */
#include "core/assistant/repeat_text.h"

#include <QRegularExpression>

namespace mp {

std::optional<RepeatRule> parseRepeat(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed().toLower();
  if (t.isEmpty() || t == u"none") return std::nullopt;
  if (t == u"daily" || t == u"every day") return RepeatRule{.freq = RepeatFreq::daily};
  if (t == u"weekdays") return RepeatRule{.freq = RepeatFreq::weekdays};
  if (t == u"monthly") return RepeatRule{.freq = RepeatFreq::monthly};
  if (t.startsWith(u"weekly")) {
    static const QRegularExpression separators(QStringLiteral("[:,\\s]+"));
    static const QStringList days{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    RepeatRule rule{.freq = RepeatFreq::weekly};
    const QStringList pieces = t.split(separators);
    // Piece 0 holds "weekly" itself. Three letters decide a day, so "weekly:mon,wednesday,mon"
    // gives 1 and 3; unknown names are skipped.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
      if (pieces[i].size() < 3) continue;
      const auto day = days.indexOf(pieces[i].left(3));
      if (day >= 0 && !rule.weekdays.contains(int(day) + 1)) rule.weekdays.append(int(day) + 1);
    }
    return rule;
  }
  return std::nullopt;
}

bool _fits(const RepeatRule& rule, const QDate& day) {
  if (rule.freq == RepeatFreq::weekdays) return day.dayOfWeek() <= 5;
  // A weekly rule without weekdays, as plain "weekly" gives, falls through and fits every day.
  if (rule.freq == RepeatFreq::weekly && !rule.weekdays.isEmpty()) return rule.weekdays.contains(day.dayOfWeek());
  return true;
}

}  // namespace mp
