#include "core/codes/find_codes.h"

#include "support/qstring_printer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace mp;

namespace {

struct Case {
  const char* text;
  QStringList codes;
};

TEST(FindCodes, PicksTheCodesOutOfMessages) {
  const Case cases[] = {
      // Sender-prefixed codes need no word about codes, and are not capped then.
      {"G-482913 is yours", {"482913"}},
      {"G-1111 AB-2222 ABC-3333 X-4444", {"1111", "2222", "3333", "4444"}},
      {"abcd-123456 lower-case prefix", {}},
      // Numbers only when the text speaks of a code.
      {"Call me at 5551234 tonight", {}},
      {"Your verification code is 839201", {"839201"}},
      {"Your code: 123 456", {"123456"}},
      {"Your code: 123-456", {"123456"}},
      {"Login code 2024 for 2024: 771234", {"771234"}},
      {"Your PIN changed in 2024", {"2024"}},
      {"Security code 1999 and 2001", {"1999", "2001"}},
      // Money, percentages, times, decimals and dates are not codes.
      {"Code: $1234", {}},
      {"Code: £ 1234", {}},
      {"Code: 1234%", {}},
      {"Sign in by 1230pm", {}},
      {"Sign in by 1230 pm", {}},
      {"OTP 12.3456", {}},
      {"OTP 12/3456", {}},
      {"OTP 3456.12", {}},
      {"OTP 1234567890", {}},
      {"Order #12345, your code 777888", {"777888"}},
      // Mixed codes of capitals and digits.
      {"Your confirmation code is AB12CD", {"AB12CD"}},
      {"Your confirmation code is ab12cd", {}},
      {"Promo AB12CD inside", {}},
      {"Code ABCDEF has no digit", {}},
      // Repeats once; more than three give the first three: prefixed, numbers, mixed.
      {"Code 445566, again 445566", {"445566"}},
      {"G-1234 code 5678 and 9012, key XY12Z", {"1234", "5678", "9012"}},
      {"code 5678 key XY12Z", {"5678", "XY12Z"}},
      {"Your c\xC3\xB3" "digo es 4321", {"4321"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(findCodes(QString::fromUtf8(c.text)), c.codes) << c.text;
}

TEST(FindCodes, DigitsStayAsciiAndWordsNeedBoundaries) {
  EXPECT_EQ(findCodes(QString::fromUtf8("code \xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4")), QStringList());  // Arabic-Indic digits
  EXPECT_EQ(findCodes("encoded 123456"), QStringList()) << "no code word inside another word";
  EXPECT_EQ(findCodes("codes 123456"), QStringList({"123456"}));
}

}  // namespace
