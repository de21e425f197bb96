/*
 * Checks the helpers that make raw text fit to be spoken: cleaning it, cutting it by words or by
 * UTF-16 units, ending a sentence and listing names. capWords cleans before it counts, so its
 * limit applies to the words as spoken. textWithStopAt places a single sentence end at a known
 * index, which lets the _cap tests probe both sides of its cutting rule.
 */
#include "core/readout/spoken_words.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

namespace {

const QString kWordsEllipsis = QString(QChar(0x2026));

// `length` units of filler words with a sentence end (". ") whose full stop sits at `stopAt`.
QString textWithStopAt(qsizetype stopAt, qsizetype length) {
  QString t;
  while (t.size() < length) t += u"word "_s;
  t.truncate(length);
  // Both units are overwritten in place, so stopAt + 1 must lie inside the truncated text.
  t[stopAt] = u'.';
  t[stopAt + 1] = u' ';
  return t;
}

}  // namespace

// Runs of "=", "*" or "#" turn into a space, while a lone "*" stays. Only http and https links are
// replaced.
TEST(Clean, LinksBreaksMarkupAndSpaces) {
  struct Case {
    QString in, out;
  } cases[] = {
      {u"see https://example.com/a?b=1 now"_s, u"see a link now"_s},
      {u"see http://x.y and https://z"_s, u"see a link and a link"_s},
      {u"one\r\ntwo\tthree\n\nfour"_s, u"one two three four"_s},
      {u"a == b ** c"_s, u"a b c"_s},
      {u"a==b"_s, u"a b"_s},
      {u"## Title"_s, u"Title"_s},
      {u"a * b"_s, u"a * b"_s},
      {u"  lots    of   space  "_s, u"lots of space"_s},
      {u"ftp://keep.me"_s, u"ftp://keep.me"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(_clean(c.in), c.out) << c.in.toStdString();
}

TEST(FirstWords, CutsAndAddsEllipsisOnlyWhenWordsAreLeftOut) {
  EXPECT_EQ(firstWords(u"see you at six"_s, 2), u"see you"_s + kWordsEllipsis);
  EXPECT_EQ(firstWords(u"see you at six"_s, 4), u"see you at six"_s);
  EXPECT_EQ(firstWords(u"see you at six"_s, 9), u"see you at six"_s);
  EXPECT_EQ(firstWords(u"  see\n\nyou  "_s, 5), u"see you"_s);
  EXPECT_EQ(firstWords(u""_s, 1), u""_s);
}

// Zero means no limit and skips the cleaning too, so the link survives. With a limit of 2 the link
// first becomes "a link", and the cut falls inside that phrase.
TEST(CapWords, ZeroOrLessLeavesTheTextUntouched) {
  const QString raw = u"read https://example.com\nnow"_s;
  EXPECT_EQ(capWords(raw, 0), raw);
  EXPECT_EQ(capWords(raw, -3), raw);
  EXPECT_EQ(capWords(raw, 2), u"read a"_s + kWordsEllipsis);
}

TEST(Cap, ShortTextIsOnlyCleaned) {
  EXPECT_EQ(_cap(u"Hello\nthere"_s), u"Hello there"_s);
  // Exactly 1500 units still fit, so no ellipsis is added.
  const QString exact(1500, u'x');
  EXPECT_EQ(_cap(exact), exact);
}

TEST(Cap, CutsAfterTheLastSentenceEndPastTheMiddle) {
  const QString t = textWithStopAt(900, 2000);
  // Index 900 is past the middle, 750, so the cut keeps 901 units, full stop included, and needs
  // no ellipsis.
  EXPECT_EQ(_cap(t), t.left(901));
}

TEST(Cap, CutsAtTheLimitWhenTheLastSentenceEndIsEarly) {
  // A stop at 700 lies before the middle, and cutting there would lose over half of the allowed
  // text.
  const QString t = textWithStopAt(700, 2000);
  EXPECT_EQ(_cap(t), t.left(1500) + kWordsEllipsis);
  const QString none(2000, u'x');
  EXPECT_EQ(_cap(none), none.left(1500) + kWordsEllipsis);
}

TEST(Cap, NeverSplitsASurrogatePair) {
  // 1499 units, then an emoji (two units) straddling the limit.
  const QString t = QString(1499, u'x') + u"\U0001F600"_s + QString(100, u'y');
  const QString capped = _cap(t);
  EXPECT_EQ(capped, QString(1499, u'x') + kWordsEllipsis);
  // The last unit is the ellipsis, so half a pair would sit just before it.
  EXPECT_FALSE(capped.at(capped.size() - 2).isHighSurrogate());
}

TEST(LeftWhole, KeepsPairsWhole) {
  const QString t = u"ab\U0001F600c"_s;
  // The emoji fills units 2 and 3, so a length of 3 would split it and falls back to 2.
  EXPECT_EQ(_leftWhole(t, 3), u"ab"_s);
  EXPECT_EQ(_leftWhole(t, 4), u"ab\U0001F600"_s);
  EXPECT_EQ(_leftWhole(t, 10), t);
  EXPECT_EQ(_leftWhole(t, 0), u""_s);
}

TEST(End, AddsAFullStopUnlessTheSentenceIsEnded) {
  EXPECT_EQ(_end(u"Hi"_s), u"Hi."_s);
  EXPECT_EQ(_end(u"Hi!"_s), u"Hi!"_s);
  EXPECT_EQ(_end(u"Hi?"_s), u"Hi?"_s);
  EXPECT_EQ(_end(u"Hi."_s), u"Hi."_s);
  EXPECT_EQ(_end(u"Hi"_s + kWordsEllipsis), u"Hi"_s + kWordsEllipsis);
}

TEST(Names, SaysDistinctNonBlankNames) {
  EXPECT_EQ(_names({}), u""_s);
  EXPECT_EQ(_names({u" "_s, u""_s}), u""_s);
  EXPECT_EQ(_names({u"Chat"_s, u"Chat"_s, u"Chat"_s}), u"Chat"_s);
  EXPECT_EQ(_names({u"A"_s, u"B"_s}), u"A and B"_s);
  EXPECT_EQ(_names({u"A"_s, u"B"_s, u"A"_s, u"C"_s}), u"A, B and C"_s);
  // Beyond four distinct names, as here, three are said and the rest counted.
  EXPECT_EQ(_names({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}), u"A, B, C and 2 more"_s);
}

// The comparison is by position, so the order matters as well as the values. The leading 0 is the
// value that capWords takes as no limit.
TEST(ReadWordChoices, OffersTheSettingsValuesInOrder) {
  const QList<int> expected{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                            15, 16, 17, 18, 19, 20, 25, 30, 35, 40, 50, 60, 80, 100};
  EXPECT_EQ(readWordChoices(), expected);
}
