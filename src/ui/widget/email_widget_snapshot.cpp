#include "ui/widget/email_widget_snapshot.h"

#include "core/email/email_service.h"
#include "core/format/date_time_format.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace mp {

QString emailMiniTime(Time date, Time now, bool use24h) {
  const QDateTime local = date.local();
  if (local.date() == now.date()) return fmtTime(local.time(), use24h);
  return fmtDayMonth(local.date());
}

std::optional<EmailWidgetSnapshot> emailWidgetSnapshot(const Settings& settings, const EmailService* email, Time now) {
  if (!settings.widgetShowEmail || !email || email->accounts().isEmpty()) return std::nullopt;
  EmailWidgetSnapshot snap;
  snap.unread = email->unread();
  const bool unreadOnly = settings.widgetEmailUnreadOnly;
  const QList<EmailItemPtr>& shown = unreadOnly ? snap.unread : email->messages();
  const qsizetype max = std::clamp<std::int64_t>(settings.widgetEmailMax, 1, 10);
  for (const EmailItemPtr& m : shown.mid(0, max))
    snap.rows.append({.key = m->key(),
                      .from = m->from,
                      .subject = m->subject,
                      .time = emailMiniTime(m->date, now, settings.use24h),
                      .unread = !m->read,
                      .mail = m});
  snap.markAll = !snap.unread.isEmpty();
  snap.title = snap.markAll ? QStringLiteral("Email · %1 unread").arg(snap.unread.size()) : QStringLiteral("Email");
  if (snap.rows.isEmpty()) snap.emptyText = unreadOnly ? QStringLiteral("No unread email") : QStringLiteral("No email yet");
  return snap;
}

}  // namespace mp
