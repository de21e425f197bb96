/*
 * Checks the two steps that turn a mail's content into short readable text: _stripHtml removes
 * markup and decodes entities, and _tidy drops quotes and signatures and squeezes white space.
 * Both are called directly as static functions on strings, with tables of named cases. Both also
 * have a length limit, tested right at its edge.
 */
#include "core/email/email_service.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

struct TextCase {
  const char* name;
  QString in;
  QString out;
};

TEST(MailText, Tidy) {
  const TextCase cases[] = {
      {"quotes dropped, indented quote kept", "Hi\r\n> old\r\n  > kept\r\nBye", "Hi\n > kept\nBye"},
      {"signature ends it", "Hi\n-- \nAnn\nPhone", "Hi"},
      {"reply header ends it", "Sure\n  On Monday, Ann <a@b.c> wrote:  \n> x\ntail", "Sure"},
      {"four blank lines become one", "a\n\n\n\n\nb", "a\n\nb"},
      {"spaces and tabs collapse", "a \t  b   \n  c", "a b\n c"},
      {"only quote and header: the uncut text", "On Monday, Ann wrote:\n> just this", "On Monday, Ann wrote:\n> just this"},
      {"blank", "  \n \n", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(EmailService::_tidy(c.in), c.out) << c.name;

  // One character over the limit: the first 8000 stay and an ellipsis is added after them, so the
  // result is 8001 long.
  const QString tidied = EmailService::_tidy(QString(8001, QLatin1Char('a')));
  EXPECT_EQ(tidied, QString(8000, QLatin1Char('a')) + "…");
  // Exactly 8000 characters pass uncut and get no ellipsis.
  EXPECT_EQ(EmailService::_tidy(QString(8000, QLatin1Char('a'))).size(), 8000);
}

TEST(MailText, StripHtml) {
  const TextCase cases[] = {
      {"scripts, styles and title go", "<html><head><title>T</title><STYLE>p{}</style></head><script>x<y</script>Hi",
       "Hi"},
      {"block ends break lines", "<p>One</p><div>Two</div><ul><li>a</li><li>b</li></ul>x<br>y<BR />z<h2>H</h2>end",
       "One\nTwo\na\nb\nx\ny\nz\nH\nend"},
      {"source line breaks are spaces", "This\n is\r\n a\n test", "This  is   a  test"},
      {"named and numeric entities", "Fr&ouml;sche &mdash; &#x41;&#66; &nbsp;&copy;", "Frösche — AB  ©"},
      {"twice-escaped signs end as the sign", "&amp;lt;b&amp;gt; &amp;amp; &amp;nbsp;", "<b> &amp; &nbsp;"},
      {"unknown entities and bare ampersands stay", "&bogus; a & b &#xZZ;", "&bogus; a & b &#xZZ;"},
      {"an unclosed script is a tag like any", "<script>a", "a"},
      {"a stray < stays", "a < b > c", "a   c"},
      {"empty tag is not a tag", "a<>b", "a<>b"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(EmailService::_stripHtml(c.in), c.out) << c.name;
}

// The first "<script>" pairs with the first "</script>", which swallows the second opener. The
// "<style>" has no closer of its own kind, so it and the later "</script>" each turn into a space,
// giving "c d e".
TEST(MailText, StripHtmlMatchesTheLazyExpressionOnTrickyInput) {
  // Unclosed openers before a closed one; a closer of the other kind.
  EXPECT_EQ(EmailService::_stripHtml("<script>a<script>b</script>c<style>d</script>e"), "c d e");
  // "<scriptx>" opens a script too, since nothing has to end the name. Read as an ordinary tag it
  // would leave the "a" in the result.
  EXPECT_EQ(EmailService::_stripHtml("<scriptx>a</script>b"), "b");
}

TEST(MailText, StripHtmlTakesTheFirstMebibyte) {
  // The limit counts characters of the QString, so the four of "tail" fall away.
  const QString big = QString(1024 * 1024, QLatin1Char('a')) + "tail";
  EXPECT_EQ(EmailService::_stripHtml(big).size(), 1024 * 1024);
}

}  // namespace
