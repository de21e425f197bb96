/*
 * Holds the fixed table of mail providers with their servers and sign-in hints.
 */
#include "core/email/email_preset.h"

namespace mp {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The entries set four fields and leave port at its default of 993. The size is part of
// the return type: adding a preset means changing it here and in the header, while one entry too
// few would compile and leave an empty preset at the end.
const std::array<EmailPreset, 5>& emailPresets() {
  static const std::array<EmailPreset, 5> presets{{
      {QStringLiteral("gmail"), QStringLiteral("Gmail"), QStringLiteral("imap.gmail.com"),
       QStringLiteral("Google Account → Security → 2-Step Verification on → \"App passwords\" → create one for "
                      "Mirel Pindle.")},
      {QStringLiteral("outlook"), QStringLiteral("Outlook / Hotmail / Microsoft 365"),
       QStringLiteral("outlook.office365.com"),
       QStringLiteral("https://account.microsoft.com → Security → Advanced security options → App passwords "
                      "(2-step verification must be on). Work accounts may need IMAP enabled by IT.")},
      {QStringLiteral("icloud"), QStringLiteral("iCloud Mail"), QStringLiteral("imap.mail.me.com"),
       QStringLiteral("https://account.apple.com → Sign-In and Security → App-Specific Passwords.")},
      {QStringLiteral("yahoo"), QStringLiteral("Yahoo Mail"), QStringLiteral("imap.mail.yahoo.com"),
       QStringLiteral("Yahoo Account Security → Generate app password.")},
      {QStringLiteral("custom"), QStringLiteral("Other (IMAP)"), QString(),
       QStringLiteral("Use your provider's IMAP server, port 993 with SSL.")},
  }};
  return presets;
}

}  // namespace mp
