#pragma once

#include "core/email/email_account.h"
#include "core/settings/settings_enums.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

// The mail check intervals on offer, in minutes; 0 checks only on request.
struct EmailIntervalChoice {
  int minutes;
  QString label;
};
const QList<EmailIntervalChoice>& emailIntervalChoices();
// The entry shown for the service's interval: that one when offered, else
// "Every 30 minutes" (shown only, nothing stored).
int shownEmailIntervalIndex(int every);

// A failing account's line is in this red.
constexpr Argb kEmailErrorColor = 0xFFFF5C6C;

// One account's row: its address, and its last error or when it was checked.
struct EmailAccountLine {
  QString id;
  QString address;
  QString subtitle;
  bool failing = false;
  bool enabled = true;
};
EmailAccountLine emailAccountLine(const EmailAccount& account);

// "Check now", or "Checking…" while a check runs (and the button is off).
QString checkNowText(bool checking);
// The read-aloud switch's subtitle, naming the stored detail level.
QString emailSpeakSubtitle(ReadOutDetail detail);

// The removal question: the address, and that the app password goes too.
QString removeAccountTitle(const EmailAccount& account);
QString removeAccountMessage();

}  // namespace mp
