/*
 * Holds the viewer's logic apart from its widgets: stepping through and removing pages, choosing a
 * layout, and turning the shown item into ready strings and button states. The page functions keep
 * the index within the list, which the snapshot relies on when it reads the shown item, so the
 * list must not be empty there.
 */
#include "ui/pages/phone/phone_viewer_snapshot.h"

#include "core/settings/settings.h"
#include "ui/phone/phone_card_snapshot.h"

#include <QLocale>

#include <algorithm>

namespace mp {

bool PhoneViewerPages::go(int step) {
  const qsizetype next = index + step;
  if (next < 0 || next >= items.size()) return false;
  index = next;
  return true;
}

// The index stays put, so the following item moves into its place; removing the last of three
// pulls the index from 2 back to 1. Returns false once nothing is left.
bool PhoneViewerPages::removeShown() {
  if (items.isEmpty()) return false;
  items.removeAt(index);
  if (items.isEmpty()) return false;
  index = std::clamp<qsizetype>(index, 0, items.size() - 1);
  return true;
}

PhoneViewerLayout phoneViewerLayout(int width, bool picture) {
  if (!picture) return PhoneViewerLayout::textOnly;
  // The boundary is inclusive: 900 is side by side, 899 stacked.
  return width >= 900 ? PhoneViewerLayout::side : PhoneViewerLayout::stacked;
}

PhoneViewerSnapshot phoneViewerSnapshot(const PhoneViewerPages& pages, const Settings* settings, bool cloud) {
  PhoneViewerSnapshot s;
  const qsizetype n = pages.items.size();
  s.position = QStringLiteral("%1 of %2").arg(pages.index + 1).arg(n);
  s.newer = pages.index >= 1;
  s.older = pages.index < n - 1;
  const PhoneItem& item = *pages.shown();
  QStringList meta;
  const QString appName = phoneOneLine(item.appName, kPhoneAppNameMax);
  const QString device = phoneOneLine(item.device, kPhoneDeviceMax);
  if (!appName.isEmpty()) meta << appName;
  if (!device.isEmpty()) meta << device;
  // Always the 12-hour clock, in English as every other text of the program.
  meta << QLocale(QLocale::English, QLocale::UnitedStates)
              .toString(item.posted.local(), QStringLiteral("ddd d MMM, h:mm:ss AP"));
  s.meta = meta.join(QStringLiteral(" · "));
  // An item without a title is headed by its app name.
  s.title = phoneTextCut(item.title.isEmpty() ? item.appName : item.title, kPhoneTitleMax);
  s.text = phoneTextCut(item.text, kPhoneTextMax);
  s.sub = phoneTextCut(item.sub, kPhoneSubMax);
  QStringList copied;
  if (!s.title.isEmpty()) copied << s.title;
  if (!s.text.isEmpty()) copied << s.text;
  // The copy is built from the shortened texts, so it matches what is shown.
  s.copyText = copied.join(QLatin1Char('\n'));
  // Without settings, clearing on the phone counts as switched on, but it always needs the cloud.
  const bool onPhone = cloud && (!settings || settings->phoneClearOnPhone);
  s.clearTip = onPhone ? QStringLiteral("Clear (here and on the phone)  Del") : QStringLiteral("Clear  Del");
  return s;
}

}  // namespace mp
