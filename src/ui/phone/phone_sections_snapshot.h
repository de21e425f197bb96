#pragma once

#include "core/phone/phone_item.h"

#include <QList>
#include <QString>

namespace mp {

class PhoneHub;
struct Settings;

// One card of a phone section or page.
struct PhoneCardEntry {
  PhoneItemPtr item;
  bool big = false;
  bool operator==(const PhoneCardEntry&) const = default;
};

// The Today page's "From your phone": the 12 newest recent items, a picture
// shown big; empty without a hub or a recent item.
QList<PhoneCardEntry> phoneTodayCards(const PhoneHub* hub);
// Columns of the Today section at width w: one per 340, 1 to 4.
int phoneTodayColumns(int width);

// The desktop widget's "Phone" section.
struct PhoneWidgetSnapshot {
  QList<PhoneCardEntry> cards;  // empty: no section
  // "+2 more from your phone"; empty when every recent item shows.
  QString more;
};
PhoneWidgetSnapshot phoneWidgetSnapshot(const Settings& settings, const PhoneHub* hub);

inline constexpr qsizetype kPhoneTodayMax = 12;

}  // namespace mp
