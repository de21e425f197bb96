// The account server's address and this computer's label, as the requests use them.
#include "core/sync/account_server_address.h"
#include "core/sync/sync_service.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

struct AddressCase {
  const char* setting;
  QString address;
};

// Only blank text falls back to the built-in address. Slashes alone are not blank, so "///" ends
// up empty instead. Trailing slashes go, but a path such as /base stays.
TEST(AccountServerAddress, IsTheSettingTrimmedOrTheBuiltInOne) {
  EXPECT_EQ(builtInAccountServer(), QStringLiteral("http://127.0.0.1:47830"));
  const AddressCase cases[] = {
      {"", builtInAccountServer()},
      {"   \t ", builtInAccountServer()},
      {"  https://sync.example.org///  ", QStringLiteral("https://sync.example.org")},
      {"https://sync.example.org/base/", QStringLiteral("https://sync.example.org/base")},
      {"http://127.0.0.1:9000", QStringLiteral("http://127.0.0.1:9000")},
      {"///", QString()},
  };
  for (const AddressCase& c : cases) EXPECT_EQ(accountServerAddress(QString::fromUtf8(c.setting)), c.address) << c.setting;
}

// The generic names "Phone" and "iPhone" say nothing beyond the system and are dropped, as is an
// empty host. The match is exact, so "phone" in lower case is kept. The expected texts hold for a
// Linux build.
TEST(AccountDeviceLabel, NamesTheHostAndTheSystem) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Linux"},
      {"Phone", "Linux"},
      {"iPhone", "Linux"},
      {"desk", "desk (Linux)"},
      {"Ann's laptop", "Ann's laptop (Linux)"},
      {"phone", "phone (Linux)"},
  };
  for (const auto& [host, label] : cases)
    EXPECT_EQ(SyncService::deviceLabel(QString::fromUtf8(host)), QString::fromUtf8(label)) << host;
}

}  // namespace
