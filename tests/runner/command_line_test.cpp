/*
 * Checks how raw program arguments become QStrings. argumentFromUtf8 converts one argument: a
 * single invalid sequence empties the whole result, while a text that is too long is cut at
 * kMaxArgumentUnits. commandLineArguments does this for argv without the program name and keeps an
 * empty entry where a conversion failed.
 */
#include "runner/command_line.h"

#include <gtest/gtest.h>

namespace mp::runner {
namespace {

struct ArgumentCase {
  const char* name;
  QByteArray bytes;
  QString expected;
};

class ArgumentFromUtf8 : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentFromUtf8, DecodesStrictly) {
  EXPECT_EQ(argumentFromUtf8(GetParam().bytes), GetParam().expected);
}

// QString compares null and empty as equal, so QString() accepts either. The invalid rows are well
// formed at first sight only: C0 AF is a two-byte form of "/", ED A0 80 encodes U+D800 and F4 90
// 80 80 encodes U+110000, one past the last code point. Some literals are split so that a
// following letter such as "e" or "b" is not read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentFromUtf8,
    testing::Values(
        ArgumentCase{"ascii", "--autostart", QStringLiteral("--autostart")},
        ArgumentCase{"empty", "", QString()},
        ArgumentCase{"accents", "Gr\xC3\xBC\xC3\x9F" "e", QStringLiteral("Grüße")},
        ArgumentCase{"astral", "\xF0\x9F\x98\x80", QStringLiteral("😀")},
        ArgumentCase{"replacementCharacterIsValid", "\xEF\xBF\xBD", QStringLiteral("\uFFFD")},
        ArgumentCase{"leadingBomKept", "\xEF\xBB\xBF" "a", QStringLiteral("\uFEFFa")},
        ArgumentCase{"invalidByte", "a\xFF" "b", QString()},
        ArgumentCase{"overlong", "\xC0\xAF", QString()},
        ArgumentCase{"encodedSurrogate", "\xED\xA0\x80", QString()},
        ArgumentCase{"truncatedSequence", "caf\xC3", QString()},
        ArgumentCase{"beyondUnicode", "\xF4\x90\x80\x80", QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArgumentFromUtf8, CutsAtTheLengthLimit) {
  EXPECT_EQ(argumentFromUtf8(QByteArray(40000, 'a')), QString(kMaxArgumentUnits, u'a'));
  EXPECT_EQ(argumentFromUtf8(QByteArray(kMaxArgumentUnits, 'a')).size(), kMaxArgumentUnits);
}

TEST(ArgumentFromUtf8, ACutThroughASurrogatePairGivesEmpty) {
  // The limit falls between the two halves of the emoji, as a strict conversion of the cut text fails.
  const QByteArray bytes = QByteArray(kMaxArgumentUnits - 1, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_EQ(argumentFromUtf8(bytes), QString());
  // With one "a" fewer both halves fit: limit - 2 units plus the 2 of the emoji is exactly the
  // limit.
  const QByteArray fits = QByteArray(kMaxArgumentUnits - 2, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_EQ(argumentFromUtf8(fits).size(), kMaxArgumentUnits);
}

TEST(CommandLineArguments, SkipsTheProgramNameAndKeepsPlaces) {
  const char* argv[] = {"/usr/bin/MirelPindle", "--autostart", "\xFF", "x"};
  // The "\xFF" entry stays as an empty string, so "x" is still the third argument.
  EXPECT_EQ(commandLineArguments(4, argv), QStringList({QStringLiteral("--autostart"), QString(), QStringLiteral("x")}));
  EXPECT_TRUE(commandLineArguments(1, argv).isEmpty());
}

}  // namespace
}  // namespace mp::runner
