/*
 * Works out what the item editor shows from plain values, without touching a widget or the list.
 * The three count functions read the amount through `countOf`, so the buttons' state and what they
 * write follow one rule.
 */
#include "ui/pages/shopping/shop_item_editor_snapshot.h"

#include "core/shopping/shop_categories.h"
#include "ui/pages/shopping/shop_category_look.h"

#include <optional>

namespace mp {

namespace {

// The whole number an amount holds; 1 for an empty one; none for anything else ("1 kg", "2.5").
std::optional<long long> countOf(const QString& amount) {
  const QString text = amount.trimmed();
  if (text.isEmpty()) return 1;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  // Digits too long for 64 bits fail here and count as no number, so the buttons hide and the
  // amount stays as typed.
  const long long n = text.toLongLong(&ok);
  return ok ? std::optional<long long>(n) : std::nullopt;
}

}  // namespace

ShopCountSteps shopCountSteps(const QString& amount) {
  const std::optional<long long> n = countOf(amount);
  if (!n) return {};
  return {.shown = true, .lessEnabled = *n >= 2};
}

QString shopOneLess(const QString& amount) {
  const std::optional<long long> n = countOf(amount);
  if (!n) return amount;
  // "3" gives "2", while "2" gives an empty text, since a single item is written as no amount.
  return *n - 1 > 1 ? QString::number(*n - 1) : QString();
}

QString shopOneMore(const QString& amount) {
  const std::optional<long long> n = countOf(amount);
  if (!n) return amount;
  return QString::number(*n + 1);
}

QList<EditorChoice> shopAisleChoices(const QString& cat) {
  QList<EditorChoice> choices;
  for (const ShopCategory& c : shopCategories) {
    // The size is passed along, so the text need not end in a null character.
    const QString id = QString::fromLatin1(c.id.data(), qsizetype(c.id.size()));
    choices.append({.key = id,
                    .label = QString::fromUtf8(c.label.data(), qsizetype(c.label.size())),
                    .icon = shopCatIcon(id),
                    .selected = id == cat,
                    .color = shopCatColor(id)});
  }
  return choices;
}

}  // namespace mp
