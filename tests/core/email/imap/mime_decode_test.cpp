/*
 * Checks how raw mail becomes readable text: header lines go through decodeMailHeader and whole
 * messages through decodeMailBody. The header cases sit in one table of raw bytes and expected
 * text. The body cases build small complete messages and mostly look at the plain part through
 * plainOf. Many inputs are slightly malformed, and the expected result is then the words a reader
 * would want, not an error or the undecoded source.
 */
#include "core/email/imap/mime_decode.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(MailHeader, EncodedWordsDecodeEachInTurn) {
  struct Case {
    const char* raw;
    const char* text;
  };
  const Case cases[] = {
      {"Plain subject", "Plain subject"},
      {"=?utf-8?B?SGVsbG8gdS4=?=", "Hello u."},
      // A last group without its padding keeps its bytes.
      {"=?utf-8?B?dS4?=", "u."},
      {"=?utf-8?B?SGVsbG8gdQ?=", "Hello u"},
      // A word after a padded one of the same charset is not lost.
      {"=?utf-8?B?SGVsbG8gdS4=?= =?utf-8?B?V29ybGQ=?=", "Hello u.World"},
      {"=?utf-8?B?SGVsbG8gdS4=?==?utf-8?B?V29ybGQ=?=", "Hello u.World"},
      {"=?UTF-8?B?w6k=?= =?utf-8?B?w6k=?=", "\xc3\xa9\xc3\xa9"},
      // A character split across two words reads whole.
      {"=?UTF-8?B?ww?= =?UTF-8?B?qQ?=", "\xc3\xa9"},
      {"=?UTF-8?Q?=C3?= =?UTF-8?Q?=A9t=C3=A9?=", "\xc3\xa9t\xc3\xa9"},
      {"=?ISO-8859-1?Q?Caf=E9_cr=E8me?= and =?utf-8?q?more?=", "Caf\xc3\xa9 cr\xc3\xa8me and more"},
      {"=?windows-1252?B?gA==?= euro", "\xe2\x82\xac euro"},
      {"=?ISO-8859-1?Q?a?=\r\n =?UTF-8?Q?b?=", "ab"},
      {"=?UTF-8*en?Q?lang?=", "lang"},
      {"Re: =?utf-8?Q?x=3Dy?= done", "Re: x=y done"},
      // Not encoded words: kept as written.
      {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},
      {"=?utf-8?Q?open", "=?utf-8?Q?open"},
      {"a =? b ?= c", "a =? b ?= c"},
      // Raw 8-bit text: UTF-8 as UTF-8, other bytes as Latin-1.
      {"Gr\xc3\xbc\xc3\x9f" "e", "Gr\xc3\xbc\xc3\x9f" "e"},
      {"Caf\xe9", "Caf\xc3\xa9"},
  };
  // The raw header is printed on failure because the rows have no names.
  for (const Case& c : cases) EXPECT_EQ(decodeMailHeader(c.raw), QString::fromUtf8(c.text)) << c.raw;
}

QString plainOf(const char* message) { return decodeMailBody(message).plain.value_or(QStringLiteral("<none>")); }

TEST(MailBody, Base64WithoutItsLastPaddingKeepsItsLastBytes) {
  // The 18 base64 characters make four full groups, which give the 12 bytes "Thank you, u", and
  // the two left over, "Lg", give the final full stop.
  EXPECT_EQ(plainOf("From: a@example.org\r\nContent-Type: text/plain; charset=utf-8\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\nVGhhbmsgeW91LCB1Lg\r\n"),
            "Thank you, u.");
  // "6Q" alone yields the byte E9, which becomes é only if the part's Latin-1 charset is applied
  // after the base64 step.
  EXPECT_EQ(plainOf("From: a@example.org\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\nQ2Fm6Q\r\n"),
            "Caf\u00e9");
}

TEST(MailBody, AHeaderBlockStartingWithWhiteSpaceStillGivesTheText) {
  // A leading space normally marks the continuation of the header line above, but here there is no
  // line above.
  EXPECT_EQ(plainOf(" From: a@example.org\r\nSubject: hi\r\n\r\nThe words.\r\n"), "The words.\r\n");
  // The first line holds blanks alone and must not count as the empty line that ends the headers,
  // or the From line would show up in the text.
  EXPECT_EQ(plainOf("   \r\nFrom: a@example.org\r\n\r\nMore words.\n"), "More words.\n");
  EXPECT_EQ(plainOf(" \n\nOnly body"), "Only body");
}

TEST(MailBody, TwoTopLevelContentTypesShowTheWordsNotTheSource) {
  // Here the multipart type comes first and a text type last. If the last one won, the boundaries
  // and part headers would be shown as text.
  const char* multipartFirst =
      "From: a@example.org\r\n"
      "Content-Type: multipart/alternative;\r\n boundary=\"b1\"\r\n"
      "Subject: two types\r\n"
      "Content-Type: text/plain\r\n"
      "\r\n"
      "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nThe words.\r\n"
      "--b1\r\nContent-Type: text/html\r\n\r\n<p>The words.</p>\r\n--b1--\r\n";
  // The line break before a boundary belongs to the boundary, so it is missing here, while
  // single-part texts keep theirs.
  EXPECT_EQ(plainOf(multipartFirst), "The words.");
  // The reverse order: the multipart type comes last, so simply taking the first header would
  // fail.
  const char* multipartLast =
      "From: a@example.org\r\n"
      "Content-Type: application/octet-stream\r\n"
      "Content-Type: multipart/mixed; boundary=b2\r\n"
      "\r\n"
      "--b2\r\nContent-Type: text/plain\r\n\r\nStill read.\r\n--b2--\r\n";
  EXPECT_EQ(plainOf(multipartLast), "Still read.");
  // Without a multipart type among the two, the text type is used and the image type does not hide
  // the words.
  const char* textFirst =
      "From: a@example.org\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "Content-Type: image/png\r\n"
      "\r\n"
      "Plain words.\r\n";
  EXPECT_EQ(plainOf(textFirst), "Plain words.\r\n");
}

TEST(MailBody, OrdinaryMessagesReadAsBefore) {
  const MailBodyTexts texts = decodeMailBody(
      "From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=x\r\n\r\n"
      "--x\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
      "Caf=C3=A9\r\n--x\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      "PGI+aGk8L2I+\r\n--x--\r\n");
  EXPECT_EQ(texts.plain, QStringLiteral("Caf\u00e9"));
  EXPECT_EQ(texts.html, QStringLiteral("<b>hi</b>"));
  // An empty message has no plain value at all, not an empty string.
  EXPECT_FALSE(decodeMailBody({}).plain);
}

}  // namespace
