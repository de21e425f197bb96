#pragma once

#include "core/phone/phone_item.h"

#include <QList>
#include <QString>

namespace mp {

struct Settings;

// The viewer's own copy of the notifications it pages through (taken once:
// later changes of the hub do not reach it) and the one shown.
struct PhoneViewerPages {
  QList<PhoneItemPtr> items;
  qsizetype index = 0;

  const PhoneItemPtr& shown() const { return items[index]; }
  // Moves by `step` when that stays inside the list; false when it does not.
  bool go(int step);
  // Drops the shown item; the next older one shows, or the new last one.
  // False when none is left (the viewer closes).
  bool removeShown();
};

// How the viewer places a picture and the texts.
enum class PhoneViewerLayout { textOnly, side, stacked };
PhoneViewerLayout phoneViewerLayout(int width, bool picture);

// What the viewer shows of the item at the pages' index.
struct PhoneViewerSnapshot {
  QString position;  // "2 of 7"
  bool newer = false;
  bool older = false;
  QString meta;  // "Ring · Pixel 8 · Tue 16 Dec, 3:05:09 PM"
  QString title;
  QString text;
  QString sub;
  // What "Copy the text" copies: the title and the text, empty ones left out.
  QString copyText;
  QString clearTip;
};

// `settings` none counts as clearing on the phone too; `cloud` says the phone feed exists.
PhoneViewerSnapshot phoneViewerSnapshot(const PhoneViewerPages& pages, const Settings* settings, bool cloud);

}  // namespace mp
