/*
 * Compares the assistant's instruction text, in the variant for each value of one setting, with a
 * golden file.
 */
#include "core/assistant/assistant_instructions.h"

#include "support/qstring_printer.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mp;

namespace {

QString golden(const char* name) {
  QFile file(QStringLiteral(MP_FIXTURES_DIR "/assistant/") + QLatin1String(name));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

TEST(AssistantInstructionsTest, AreTheFixedTextWithTheSentenceTheSettingPicks) {
  EXPECT_EQ(assistantInstructions(false), golden("instructions_asking.txt"));
  EXPECT_EQ(assistantInstructions(true), golden("instructions_acting.txt"));
}

}  // namespace
