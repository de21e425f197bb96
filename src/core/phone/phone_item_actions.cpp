/*
 * Applies a removal to the local hub first and then, if wanted, starts a dismiss command to the
 * phone without waiting for it. It also finds the item behind an alert.
 */
#include "core/phone/phone_item_actions.h"

#include "core/alerts/active_alert.h"
#include "core/async/spawn.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"

namespace mp {

namespace {

// True implies a non-null `cloud`, which the callers rely on when they dereference it.
bool clearOnPhone(const PhoneCloud* cloud, const Settings* settings) {
  return cloud && (!settings || settings->phoneClearOnPhone);
}

}  // namespace

void dismissPhoneItem(const PhoneItemPtr& item, PhoneHub& hub, PhoneCloud* cloud, const Settings* settings) {
  if (!item) return;
  // Copied first, because `item` may refer to the list entry that `dismiss` removes.
  const QString key = item->key;
  hub.dismiss(item);
  if (clearOnPhone(cloud, settings)) spawn(cloud->dismissOnPhone(key), QStringLiteral("phone dismiss"));
}

void clearPhoneItems(PhoneHub& hub, PhoneCloud* cloud, const Settings* settings) {
  hub.clearAll();
  if (clearOnPhone(cloud, settings)) spawn(cloud->dismissAllOnPhone(), QStringLiteral("phone dismiss"));
}

PhoneItemPtr phoneItemOfAlert(const ActiveAlert& alert, const PhoneHub* hub) {
  const QString& ref = alert.alert.refId;
  if (!hub || !ref.startsWith(QLatin1String("phone"))) return nullptr;
  // Skips the five letters of "phone": "phoneAb12" looks for the id "Ab12".
  const QString id = ref.mid(5);
  for (const PhoneItemPtr& item : hub->items())
    if (item->id == id) return item;
  return nullptr;
}

}  // namespace mp
