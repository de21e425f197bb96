/*
 * Turns mail accounts and settings into the plain values and texts the email section shows. The
 * functions touch no widgets and keep no state apart from the fixed interval list. That list feeds
 * both the combo's entries and the index looked up for it, so the two agree on positions.
 */
#include "ui/settings/email/email_settings_snapshot.h"

#include "core/format/date_time_format.h"
#include "ui/settings/narration/narration_snapshot.h"

namespace mp {

const QList<EmailIntervalChoice>& emailIntervalChoices() {
  static const QList<EmailIntervalChoice> choices{
      {5, QStringLiteral("Every 5 minutes")},   {15, QStringLiteral("Every 15 minutes")},
      {30, QStringLiteral("Every 30 minutes")}, {60, QStringLiteral("Every hour")},
      {180, QStringLiteral("Every 3 hours")},   {0, QStringLiteral("Only when I press Check")},
  };
  return choices;
}

int shownEmailIntervalIndex(int every) {
  const QList<EmailIntervalChoice>& choices = emailIntervalChoices();
  int fallback = 0;
  // An exact match returns at once; passing the 30-minute entry only notes its place. So 180 gives
  // index 4, 0 gives 5, and 20, which is not offered, gives 2.
  for (qsizetype i = 0; i < choices.size(); ++i) {
    if (choices[i].minutes == every) return static_cast<int>(i);
    if (choices[i].minutes == 30) fallback = static_cast<int>(i);
  }
  return fallback;
}

EmailAccountLine emailAccountLine(const EmailAccount& account) {
  EmailAccountLine line;
  line.id = account.id;
  line.address = account.address;
  line.enabled = account.enabled;
  // An error wins over a check time, so an account holding both shows as failing with the error's
  // text.
  if (account.lastError) {
    line.failing = true;
    line.subtitle = *account.lastError;
  } else if (account.lastCheck) {
    line.subtitle = QStringLiteral("Checked ") + fmtRelative(*account.lastCheck);
  } else {
    line.subtitle = QStringLiteral("Not checked yet");
  }
  return line;
}

QString checkNowText(bool checking) { return checking ? QStringLiteral("Checking…") : QStringLiteral("Check now"); }

QString emailSpeakSubtitle(ReadOutDetail detail) {
  return QStringLiteral("How much is read: Settings → Narration & voices (") + readOutDetailName(detail) +
         QStringLiteral(" now).");
}

QString removeAccountTitle(const EmailAccount& account) {
  return QStringLiteral("Remove ") + account.address + QStringLiteral("?");
}

QString removeAccountMessage() {
  return QStringLiteral("Its messages leave the list, and its app password is deleted from this computer: to add the "
                        "account again you will need to make a new app password at your mail provider.");
}

}  // namespace mp
