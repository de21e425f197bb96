/*
 * Passes the refresh's mail question and mail check straight to the email service.
 */
#include "core/refresh/email_refresh.h"

#include "core/email/email_service.h"

namespace mp {

bool EmailRefresh::hasAccounts() const { return !_email.accounts().isEmpty(); }

QCoro::Task<> EmailRefresh::checkAll() { co_await _email.checkAll(); }

}  // namespace mp
