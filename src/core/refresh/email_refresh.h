#pragma once

#include "core/refresh/refresh_sources.h"

namespace mp {

class EmailService;

// The mail service as a refresh sees it.
class EmailRefresh final : public MailRefresh {
 public:
  explicit EmailRefresh(EmailService& email) : _email(email) {}
  bool hasAccounts() const override;
  QCoro::Task<> checkAll() override;

 private:
  EmailService& _email;
};

}  // namespace mp
