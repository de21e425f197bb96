#pragma once

#include <QString>

#include <array>

namespace mp {

// A mail provider the account dialog offers: its IMAP server and how to get an app password.
struct EmailPreset {
  QString id;
  QString label;
  QString host;
  QString hint;
  int port = 993;
};

// The five presets in the order the dialog lists them; "custom" has no host.
const std::array<EmailPreset, 5>& emailPresets();

}  // namespace mp
