#include "core/calendar/ics_lexer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace mp::ics;

TEST(IcsUnfold, LineEndingsFoldsAndEmptyLines) {
  struct Case {
    QString text;
    QStringList lines;
  };
  const Case cases[] = {
      {"A:1\r\nB:2\rC:3\nD:4", {"A:1", "B:2", "C:3", "D:4"}},
      {"DESCRIPTION:Hello\r\n  world\r\n\tagain\r\nX:1", {"DESCRIPTION:Hello world" "again", "X:1"}},
      {"\n\r\n\rA:1\n\n\nB:2\n", {"A:1", "B:2"}},
      // A continuation with nothing before it stands as a line of its own, as it is.
      {" lead\n more\nA:1", {" leadmore", "A:1"}},
      // Empty lines between a line and its continuation are dropped first.
      {"A:x\n\n y", {"A:xy"}},
      {"", {}},
      {"\r\r\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unfold(c.text), c.lines) << c.text.toStdString();
  }
}

TEST(IcsParseLine, NameParametersAndValue) {
  const auto p = parseLine(u"dtStart;tzid=\"W. Europe Standard Time\";Value=DATE-TIME;tzid=Other:20250310T090000");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "DTSTART");
  EXPECT_EQ(p->param(u"TZID"), "Other");  // a later duplicate wins
  EXPECT_EQ(p->param(u"VALUE"), "DATE-TIME");
  EXPECT_EQ(p->params.size(), 2);
  EXPECT_EQ(p->value, "20250310T090000");
  EXPECT_FALSE(p->hasParam(u"X"));
}

TEST(IcsParseLine, ColonInsideQuotesAndValue) {
  const auto p = parseLine(u"ATTENDEE;CN=\"Doe: J\";=x;novalue:mailto:a@b.c ");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "ATTENDEE");
  EXPECT_EQ(p->param(u"CN"), "Doe: J");
  EXPECT_EQ(p->params.size(), 1);  // "=x" and "novalue" are not parameters
  EXPECT_EQ(p->value, "mailto:a@b.c ");

  EXPECT_FALSE(parseLine(u"NO COLON HERE"));
  EXPECT_FALSE(parseLine(u"X;P=\"unclosed:quote"));
  const auto empty = parseLine(u"SUMMARY:");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->value.isEmpty());
}

TEST(IcsUnescape, ReplacementsInOrder) {
  EXPECT_EQ(unescapeText(u"a\\nb\\Nc\\,d\\;e\\\\f"), "a\nb\nc,d;e\\f");
  // An escaped backslash followed by "n" is a backslash and an "n".
  EXPECT_EQ(unescapeText(u"C:\\\\new\\\\\\n"), "C:\\new\\\n");
  EXPECT_EQ(unescapeText(u"a\\xb\\"), "a\\xb\\");
  EXPECT_EQ(unescapeText(u"plain"), "plain");
}

TEST(IcsParseLine, ManyParametersStayLinear) {
  // 200,000 distinct keys: comparing each with all before it took minutes.
  constexpr int kParams = 200'000;
  QString line = QStringLiteral("X-MANY");
  line.reserve(kParams * 12);
  for (int i = 0; i < kParams; ++i) line += QStringLiteral(";K") + QString::number(i) + QStringLiteral("=v");
  line += u";K7=last:value";
  QElapsedTimer timer;
  timer.start();
  const auto p = parseLine(line);
  const qint64 elapsed = timer.elapsed();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->params.size(), kParams);
  EXPECT_EQ(p->params[7].second, "last");
  EXPECT_EQ(p->value, "value");
  EXPECT_LT(elapsed, 10'000);  // a bound far above the linear cost, not a speed check
}
