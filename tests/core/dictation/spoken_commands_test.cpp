/*
 * Checks how spoken phrases become written text, using the static applyCommands, so neither a
 * recogniser nor a session is needed. With default settings, command words turn into punctuation,
 * line breaks or item separators, and sentences get capitals; with commands off, only the outer
 * spaces go.
 */
#include "core/dictation/dictation.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {
// U+2028, the line separator, stands for a new list item, which keeps it distinct from the "\n"
// written for a new line.
const QString kItem(QChar(0x2028));

struct Case {
  const char* spoken;
  QString written;
};
}  // namespace

TEST(SpokenCommands, TurnWordsIntoCharactersAndCapitaliseSentences) {
  // Commands match whole words in either case: "commander" keeps its "comma", while "Question
  // Mark" still works. A full stop without a space after it starts no sentence, so "x.y" becomes
  // "X.y".
  const Case cases[] = {
      {"buy milk comma eggs full stop then bread new item call mum",
       "Buy milk, eggs. Then bread" + kItem + "Call mum"},
      {"the commander spoke", "The commander spoke"},
      {"one new line two", "One\nTwo"},
      {"first new paragraph second", "First\n\nSecond"},
      {"is it Question Mark yes exclamation point", "Is it? Yes!"},
      {"wow exclamation mark list colon eggs period", "Wow! List: eggs."},
      {"a next point b new bullet c", "A" + kItem + "B" + kItem + "C"},
      {"  hello full stop  über alles  ", "Hello.  über alles"},
      {"done. again? sure! ok", "Done. Again? Sure! Ok"},
      {"x.y", "X.y"},
  };
  const Settings settings;
  for (const auto& c : cases)
    EXPECT_EQ(Dictation::applyCommands(QString::fromUtf8(c.spoken), settings), c.written) << c.spoken;
}

TEST(SpokenCommands, OffOnlyTrims) {
  Settings settings;
  settings.dictationCommands = false;
  EXPECT_EQ(Dictation::applyCommands(QStringLiteral("  buy milk comma eggs new line x "), settings),
            QStringLiteral("buy milk comma eggs new line x"));
}
