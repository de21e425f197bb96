#pragma once

#include "core/phone/phone_item.h"

namespace mp {

struct ActiveAlert;
class PhoneCloud;
class PhoneHub;
struct Settings;

// What the phone pages and the alert-gone hook do with mirrored notifications.
// `cloud` is the phone feed when it exists; `settings` none means that no
// settings are available yet, which counts as `phoneClearOnPhone` on.

// Removes the item here, then asks the phone to dismiss it too.
void dismissPhoneItem(const PhoneItemPtr& item, PhoneHub& hub, PhoneCloud* cloud, const Settings* settings);
// Removes every item here, then asks the phone to dismiss all of them too.
void clearPhoneItems(PhoneHub& hub, PhoneCloud* cloud, const Settings* settings);
// The notification behind an alert whose reference is "phone" followed by the
// item's id; none for other alerts, without a hub, or when it is gone.
PhoneItemPtr phoneItemOfAlert(const ActiveAlert& alert, const PhoneHub* hub);

}  // namespace mp
