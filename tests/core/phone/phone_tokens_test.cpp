/*
 * Checks the shape of random tokens and the digests made from tokens, which are text in a fixed
 * form and so can be compared directly.
 */
#include "core/phone/phone_tokens.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace mp {
namespace {

TEST(PhoneTokens, RandomTokensAreUrlSafeBase64OfTheAskedLength) {
  const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
  // Six bits go into a character and there is no padding, so 32 bytes are 256 bits and need 43
  // characters, while 9 bytes fill 12 exactly.
  for (const auto& [bytes, chars] : {std::pair{32, 43}, {9, 12}, {8, 11}}) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
      const auto token = _randomToken(bytes);
      EXPECT_EQ(token.size(), chars) << token.toStdString();
      EXPECT_TRUE(urlSafe.match(token).hasMatch()) << token.toStdString();
      seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 50);
  }
}

TEST(PhoneTokens, HashIsLowercaseSha256OfUtf8) {
  EXPECT_EQ(_hash(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(_hash(QString()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

}  // namespace
}  // namespace mp
