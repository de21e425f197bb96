/*
 * Turns the hub's recent items into the cards a section shows, without touching any widget.
 */
#include "ui/phone/phone_sections_snapshot.h"

#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace mp {

QList<PhoneCardEntry> phoneTodayCards(const PhoneHub* hub) {
  QList<PhoneCardEntry> cards;
  if (!hub) return cards;
  for (const PhoneItemPtr& item : hub->recent(kPhoneTodayMax)) cards.append({item, item->hasPicture()});
  return cards;
}

// Whole division, then the limits: 300 gives 0 and is raised to 1, 1000 gives 2, and 2000 gives 5
// and is cut to 4.
int phoneTodayColumns(int width) { return std::clamp(width / 340, 1, 4); }

PhoneWidgetSnapshot phoneWidgetSnapshot(const Settings& settings, const PhoneHub* hub) {
  PhoneWidgetSnapshot s;
  if (!hub || !settings.phoneWidget) return s;
  const QList<PhoneItemPtr> recent = hub->recent();
  if (recent.isEmpty()) return s;
  // The stored maximum is held to 1 to 8, so a setting of 0 still shows one card.
  const auto shown = std::min<qsizetype>(recent.size(), std::clamp<qint64>(settings.phoneWidgetMax, 1, 8));
  bool bigTaken = false;
  for (qsizetype i = 0; i < shown; ++i) {
    const PhoneItemPtr& item = recent[i];
    // Only the first shown item with a picture is big; later pictures stay small.
    const bool big = !bigTaken && item->hasPicture();
    bigTaken = bigTaken || big;
    s.cards.append({item, big});
  }
  // With 7 recent items and 5 shown this reads "+2 more from your phone".
  if (recent.size() > shown) s.more = QStringLiteral("+%1 more from your phone").arg(recent.size() - shown);
  return s;
}

}  // namespace mp
