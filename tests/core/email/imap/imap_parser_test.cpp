/*
 * Feeds raw server bytes to the IMAP parser and checks the responses that come out. One stream
 * with many kinds of response is cut at random places, because a network read can end anywhere,
 * even inside a literal's length. The other tests cover malformed input and size limits, which
 * make feed() throw.
 */
#include "core/email/imap/imap_parser.h"

#include "core/email/imap/imap_envelope.h"
#include "core/email/imap/imap_error.h"

#include <gtest/gtest.h>

#include <random>

using namespace mp;

namespace {

// The difficult parts are deliberate: a lone parenthesis and quote in a status text, some lines
// that end in a bare LF, an empty literal, and a 5-byte literal made of parentheses and line
// breaks that must not be read as structure.
const QByteArray kStream =
    "* OK [CAPABILITY IMAP4rev1 LITERAL+] ready (\"odd\r\n"
    "* 12 EXISTS\r\n"
    "* 3 EXPUNGE\r\n"
    "+ go ahead\r\n"
    "* 1 FETCH (UID 7 FLAGS (\\Seen \\Recent) ENVELOPE (\"Tue, 15 Dec 2026 10:00:00 +0000\" "
    "{10}\r\nA \"quoted\" ((\"Ann \\\"A\\\"\" NIL \"ann\" \"example.test\")) NIL NIL NIL NIL NIL NIL \"<id@x>\") "
    "BODY[] {5}\r\n)(\r\n\n)\r\n"
    "* 2 FETCH (BODY[HEADER.FIELDS (DATE FROM)] {0}\r\n UID 8)\n"
    "a1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n";

std::vector<ImapResponse> parseAll(const QByteArray& bytes, std::mt19937& random) {
  ImapParser parser;
  std::vector<ImapResponse> out;
  qsizetype at = 0;
  while (at < bytes.size()) {
    // Pieces are 1 to 9 bytes long. The last may reach past the end, where mid() returns only what
    // is left.
    const qsizetype n = std::uniform_int_distribution<qsizetype>(1, 9)(random);
    parser.feed(bytes.mid(at, n));
    at += n;
    while (parser.hasResponse()) out.push_back(parser.take());
  }
  return out;
}

TEST(ImapParser, ReadsEveryKindOfResponseInAnySplit) {
  // The fixed seed repeats the same cuts in every run, so a failure can be reproduced. The
  // generator carries on between rounds, which gives each round other cuts.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    const auto responses = parseAll(kStream, random);
    ASSERT_EQ(responses.size(), 7u);
    EXPECT_EQ(responses[0].status, "OK");
    EXPECT_EQ(responses[0].text, "[CAPABILITY IMAP4rev1 LITERAL+] ready (\"odd");
    EXPECT_EQ(responses[1].name, "EXISTS");
    EXPECT_EQ(responses[1].number, 12u);
    EXPECT_EQ(responses[2].name, "EXPUNGE");
    EXPECT_EQ(responses[3].type, ImapResponse::Type::continuation);
    EXPECT_EQ(responses[3].text, "go ahead");

    const ImapResponse& fetch = responses[4];
    ASSERT_EQ(fetch.name, "FETCH");
    ASSERT_EQ(fetch.values.size(), 1u);
    const auto& items = fetch.values[0].items;
    // Names and values alternate, so the four pairs make eight items and the values are at 1, 3, 5
    // and 7.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[1].number(), 7u);
    EXPECT_EQ(items[3].items.size(), 2u);
    EXPECT_EQ(items[7].text, ")(\r\n\n");
    const MailEnvelope envelope = readEnvelope(items[5]);
    EXPECT_EQ(envelope.subject, "A \"quoted\"");
    EXPECT_EQ(envelope.fromName, "Ann \"A\"");
    EXPECT_EQ(envelope.fromAddress, "ann@example.test");
    EXPECT_EQ(envelope.messageId, "<id@x>");
    EXPECT_EQ(envelope.dateMs, 1797328800000LL);
    EXPECT_TRUE(items[5].items[2].isList());
    EXPECT_TRUE(items[5].items[3].isNil());
    // NIL fields keep their places; readEnvelope depends on position, so dropping one would shift
    // those after it.
    EXPECT_EQ(items[5].items.size(), 10u);

    // The section name contains spaces and parentheses but must remain one item, or the value
    // positions after it would move.
    EXPECT_EQ(responses[5].values[0].items[0].text, "BODY[HEADER.FIELDS (DATE FROM)]");
    EXPECT_EQ(responses[5].values[0].items[1].text, "");
    EXPECT_EQ(responses[5].values[0].items[3].number(), 8u);
    EXPECT_EQ(responses[6].tag, "a1");
    EXPECT_EQ(responses[6].status, "NO");
  }
}

TEST(ImapParser, RefusesWhatItCannotRead) {
  const QByteArray bad[] = {
      "a1 FETCH nonsense\r\n",                   // a tagged line is a status
      "* 1 FETCH (UID 1\r\n",                    // an unclosed list
      "* 1 FETCH (UID \"open)\r\n",              // an unclosed string
      "* 1 FETCH " + QByteArray(100, '(') + "\r\n",  // nesting beyond reason
  };
  for (const QByteArray& bytes : bad) {
    ImapParser parser;
    // The error comes from feed() itself, so no caller has to take a response to learn that the
    // input was bad.
    EXPECT_THROW(parser.feed(bytes), ImapError) << bytes.constData();
  }
}

TEST(ImapParser, CapsLinesAndLiterals) {
  ImapParser literal(1000);
  EXPECT_THROW(literal.feed("* 1 FETCH (BODY[] {1001}\r\n"), ImapError);  // before a byte of it came
  ImapParser line(1000);
  EXPECT_THROW(line.feed("* OK " + QByteArray(1200, 'x')), ImapError);  // no line end yet
  ImapParser fits(1000);
  // A literal of exactly 1000 bytes is allowed. The whole response is longer than that, so the
  // literal's bytes do not count towards the limit on the line.
  fits.feed("* 1 FETCH (BODY[] {1000}\r\n" + QByteArray(1000, 'y') + ")\r\n");
  ASSERT_TRUE(fits.hasResponse());
  EXPECT_EQ(fits.take().values[0].items[1].text.size(), 1000);
}

}  // namespace
