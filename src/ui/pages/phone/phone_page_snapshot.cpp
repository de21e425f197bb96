/*
 * Works out what the phone page shows from the settings, the hub's items, the state of the link
 * and the user's filter, as a plain value without widgets. Without a hub only the hint's two texts
 * are filled in. Otherwise the filter narrows the cards and their count, while the app chips, the
 * search field and Clear all go by the items held, so they stay when nothing matches. The last
 * functions do the sums for margin, columns and card width.
 */
#include "ui/pages/phone/phone_page_snapshot.h"

#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "ui/phone/phone_card_snapshot.h"

#include <algorithm>

namespace mp {

namespace {

// The order is the priority, as the first case that holds is the one shown: notifications switched
// off hide both the sign-in prompt and a link error. With phoneLan on, the sign-in prompt is
// passed over and an error can still show.
std::optional<PhoneBanner> phoneBannerOf(const Settings& s, const PhoneLinkFacts& link) {
  if (!s.phoneEnabled)
    return PhoneBanner{.icon = QStringLiteral("notifications_off"),
                       .text = QStringLiteral("Phone notifications are switched off on this PC."),
                       .button = QStringLiteral("Turn on"),
                       .action = PhoneBanner::Action::turnOn};
  if (link.sync && !link.signedIn && !s.phoneLan)
    return PhoneBanner{
        .icon = QStringLiteral("cloud_off"),
        .text = QStringLiteral("Sign in with the same Google account as on your phone to receive them from anywhere."),
        .button = QStringLiteral("Sign in"),
        .action = PhoneBanner::Action::signIn};
  if (link.cloud && link.error && !link.error->isEmpty())
    return PhoneBanner{.icon = QStringLiteral("cloud_off"), .text = *link.error, .error = true};
  return std::nullopt;
}

// `needle` must already be lower case, since only the item's texts are lowered here.
bool matchesSearch(const PhoneItem& item, const QString& needle) {
  if (needle.isEmpty()) return true;
  return item.title.toLower().contains(needle) || item.text.toLower().contains(needle) ||
         item.appName.toLower().contains(needle);
}

}  // namespace

// Apps with the same name share one key, and so one chip and one count.
QString phoneAppKey(const PhoneItem& item) { return item.appName.isEmpty() ? item.app : item.appName; }

PhonePageSnapshot phonePageSnapshot(const Settings& settings, const PhoneHub* hub, const PhoneLinkFacts& link,
                                    const PhonePageFilter& filter) {
  PhonePageSnapshot s;
  if (!hub) {
    s.emptyTitle = QStringLiteral("Your phone's notifications show on your PC");
    s.emptyText = QStringLiteral("Choose what this phone sends in Settings → Phone notifications.");
    return s;
  }
  s.hub = true;
  s.connected = link.cloud && link.connected;
  s.speak = settings.phoneSpeak;
  s.grid = settings.notesGrid;
  s.clearLabel = settings.phoneClearOnPhone && link.cloud ? QStringLiteral("Clear all (here and on the phone)")
                                                          : QStringLiteral("Clear all");
  const qsizetype held = hub->items().size();
  s.clearEnabled = held > 0;
  s.banner = phoneBannerOf(settings, link);
  s.searchShown = held > 0;

  const QList<PhoneItemPtr> recent = hub->recent();
  // The search is trimmed, so one of spaces alone filters nothing.
  const QString needle = filter.search.trimmed().toLower();
  for (const PhoneItemPtr& item : recent) {
    if (filter.app && phoneAppKey(*item) != *filter.app) continue;
    if (!matchesSearch(*item, needle)) continue;
    s.cards.append({item, settings.notesGrid && item->hasPicture()});
  }
  s.count = s.cards.size();

  // Apps in the order first met: the newest item's app first.
  QList<std::pair<QString, qsizetype>> apps;
  for (const PhoneItemPtr& item : recent) {
    const QString key = phoneAppKey(*item);
    // Searched in a plain list to keep the order: items from Chat, Mail and Chat give Chat 2, then
    // Mail 1.
    auto at = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.first == key; });
    if (at == apps.end()) {
      apps.append({key, 1});
    } else {
      ++at->second;
    }
  }
  // With a single app there is nothing to choose between, so the row starts at two.
  if (apps.size() > 1) {
    s.chips.append({.key = QStringLiteral("phoneChip.all"), .label = QStringLiteral("All %1").arg(held),
                    .selected = !filter.app});
    // An empty optional equals no key, so without a chosen app "All" alone is selected. When the
    // chosen app has no items left, no chip is selected, as "All" needs an empty filter.
    for (const auto& [key, count] : apps)
      s.chips.append({.key = QStringLiteral("phoneChip.") + key,
                      .label = phoneOneLine(key, kPhoneAppNameMax) + QLatin1Char(' ') + QString::number(count),
                      .app = key,
                      .selected = filter.app == key});
  }

  if (s.cards.isEmpty()) {
    if (held > 0) {
      s.emptyTitle = QStringLiteral("No matches");
      s.emptyText = QStringLiteral("Try another word or app.");
    } else {
      s.emptyTitle = QStringLiteral("Nothing from your phone yet");
      s.emptyText = QStringLiteral(
          "On your phone: Settings → Phone notifications → allow notification access, and sign in with the same "
          "Google account.");
    }
  }
  return s;
}

int phonePageMargin(double windowWidth) { return windowWidth < 600 ? 16 : 20; }

// Whole-number division: 959 gives 2 columns and 960 gives 3, while a width under 320 is raised to
// 1.
int phonePageColumns(int width, bool grid) { return grid ? std::clamp(width / 320, 1, 6) : 1; }

// A width of 1000 with margin 20 and 3 columns gives (1000 − 40 + 12) / 3 = 324. The 12 lets the
// outer slots reach 6 into each margin, so the cards themselves start at the margin.
double phonePageSlot(int width, int margin, int columns) {
  return double(width - 2 * margin + 12) / std::max(1, columns);
}

}  // namespace mp
