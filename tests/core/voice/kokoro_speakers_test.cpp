/*
 * Checks the plain functions that set up offline speech: speaker name to id, speaker to lexicon,
 * lexicon to language, and the thread count. They share no state, so each test is a table of
 * inputs and results.
 */
#include "core/voice/kokoro_speakers.h"
#include "core/voice/tts_threads.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(KokoroSpeakers, NamesMapToTheModelsIdsAndUnknownOnesToAfHeart) {
  // The lookup is case-sensitive: AF_ALLOY isn't af_alloy and gets 3, the id of af_heart.
  const std::vector<std::pair<QString, int>> cases = {
      {"af_alloy", 0},  {"af_heart", 3},  {"af_nicole", 6},  {"af_sky", 10},   {"am_adam", 11},
      {"am_santa", 19}, {"bf_alice", 20}, {"bf_emma", 21},   {"bm_daniel", 24}, {"bm_lewis", 27},
      {"nobody", 3},    {"", 3},          {"AF_ALLOY", 3},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(kokoroSpeakerId(name), id) << name.toStdString();
}

TEST(KokoroSpeakers, BritishSpeakersGetTheBritishLexiconAndLanguage) {
  EXPECT_EQ(kokoroLexicon("bf_emma"), "lexicon-gb-en.txt");
  EXPECT_EQ(kokoroLexicon("bm_george"), "lexicon-gb-en.txt");
  EXPECT_EQ(kokoroLexicon("af_heart"), "lexicon-us-en.txt");
  EXPECT_EQ(kokoroLexicon("unknown"), "lexicon-us-en.txt");
  EXPECT_EQ(kokoroLanguage("lexicon-gb-en.txt"), "en");
  EXPECT_EQ(kokoroLanguage("lexicon-us-en.txt"), "en-us");
}

TEST(TtsThreads, TheVariableCountsFrom1To64ElseHalfTheProcessorsUpTo8) {
  struct Case {
    QByteArray variable;
    int processors;
    int threads;
  };
  // With no usable variable, 32 processors would give 16 and are capped at 8, while 0 or 1 is
  // raised to 1. A value of 65 is ignored rather than lowered to 64, so 8 processors give 4;
  // blanks around a number don't matter.
  const std::vector<Case> cases = {
      {"3", 1, 3},    {"3", 32, 3},   {"64", 4, 64},  {"", 1, 1},     {"", 2, 1},    {"", 8, 4},
      {"", 16, 8},    {"", 32, 8},    {"0", 8, 4},    {"-2", 8, 4},   {"65", 8, 4},  {"99999999999", 8, 4},
      {"two", 8, 4},  {"2.5", 8, 4},  {" 5 ", 8, 5},  {"", 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ttsThreads(c.variable, c.processors), c.threads) << c.variable.constData() << " on " << c.processors;
}
