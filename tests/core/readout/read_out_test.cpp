/*
 * Checks the text that phoneReadOut and mailReadOut build from a list of items, a reading level
 * and an optional word limit. Without a limit, "heads" gives one sentence naming apps or senders,
 * and the other levels read item by item. With a limit, each item is cut on its own, and neither
 * the opening count nor the closing "And N more." uses up any of its words. How many items are
 * read before that closing line depends on the level.
 */
#include "core/readout/mail_read_out.h"
#include "core/readout/phone_read_out.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// All notes share one app but have numbered people, so a test can see both that repeated apps are
// named once and which notes were kept.
QList<SpokenNote> chatNotes(int n) {
  QList<SpokenNote> notes;
  for (int i = 1; i <= n; ++i)
    notes.append({u"Chat"_s, u"Person %1"_s.arg(i), u"message %1"_s.arg(i)});
  return notes;
}

const SpokenNote kAnna{u"Chat"_s, u"Anna"_s, u"see you at six"_s};

}  // namespace

TEST(PhoneReadOut, NothingForNoNotes) { EXPECT_EQ(phoneReadOut({}, u"full"_s), u""_s); }

TEST(PhoneReadOut, HeadsWithoutLimit) {
  EXPECT_EQ(phoneReadOut({{u"Chat"_s, u"Anna"_s, {}}}, u"heads"_s), u"From your phone. Chat: Anna."_s);
  EXPECT_EQ(phoneReadOut(chatNotes(3), u"heads"_s), u"3 notifications from your phone: Chat."_s);
  // Without an app the title names the note.
  EXPECT_EQ(phoneReadOut({{u""_s, u"Bank"_s, {}}, {u"Mail"_s, u"x"_s, {}}}, u"heads"_s),
            u"2 notifications from your phone: Bank and Mail."_s);
  // An app name of spaces counts as missing, and the title's own "!" replaces the full stop.
  EXPECT_EQ(phoneReadOut({{u"  "_s, u"Bank!"_s, {}}}, u"heads"_s), u"From your phone. Bank!"_s);
}

TEST(PhoneReadOut, EachLevelWithoutLimit) {
  // The body mixes outer and double spaces, a line break and a link, all of which must be cleaned
  // before reading.
  const QList<SpokenNote> one{{u"Chat"_s, u"Anna"_s, u" Dinner\nat https://x.example  six "_s}};
  EXPECT_EQ(phoneReadOut(one, u"brief"_s), u"From your phone. Chat: Anna. Dinner at a link six."_s);
  EXPECT_EQ(phoneReadOut(one, u"detailed"_s), u"From your phone. Chat: Anna. Dinner at a link six."_s);
  EXPECT_EQ(phoneReadOut(one, u"full"_s), u"From your phone. Chat: Anna. Dinner at a link six."_s);

  QString longBody;
  // Fifty words exceed the 15 of "brief" and the 45 of "detailed", so only the uncapped reading
  // reaches w50 and ends in a full stop.
  for (int i = 1; i <= 50; ++i) longBody += u"w%1 "_s.arg(i);
  const QList<SpokenNote> chatty{{u"Chat"_s, u"Anna"_s, longBody}};
  EXPECT_EQ(phoneReadOut(chatty, u"brief"_s),
            u"From your phone. Chat: Anna. w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15"_s + kEllipsis);
  EXPECT_TRUE(phoneReadOut(chatty, u"detailed"_s).endsWith(u"w44 w45"_s + kEllipsis));
  EXPECT_TRUE(phoneReadOut(chatty, u"full"_s).endsWith(u"w49 w50."_s));
  // An unknown level reads the whole (capped) body, three notes at most.
  EXPECT_TRUE(phoneReadOut(chatty, u"odd"_s).endsWith(u"w49 w50."_s));
}

TEST(PhoneReadOut, EmptyBodyReadsTheHeadAndAnEndedBodyKeepsItsMark) {
  // A body of spaces is treated as empty, so no stray full stop follows the head.
  EXPECT_EQ(phoneReadOut({{u"Chat"_s, u"Anna"_s, u"  "_s}}, u"brief"_s), u"From your phone. Chat: Anna."_s);
  EXPECT_EQ(phoneReadOut({{u"Chat"_s, u"Anna"_s, u"Hi!"_s}}, u"brief"_s), u"From your phone. Chat: Anna. Hi!"_s);
}

TEST(PhoneReadOut, CountsAndTheRest) {
  // "brief" reads five notes and leaves 7 - 5 = 2, while "detailed" reads three and leaves 4.
  const QString brief = phoneReadOut(chatNotes(7), u"brief"_s);
  EXPECT_EQ(brief,
            u"7 notifications from your phone. Chat: Person 1. message 1. Chat: Person 2. message 2. Chat: Person 3. message 3. Chat: Person 4. message 4."
                u" Chat: Person 5. message 5. And 2 more."_s);
  EXPECT_EQ(phoneReadOut(chatNotes(7), u"detailed"_s),
            u"7 notifications from your phone. Chat: Person 1. message 1. Chat: Person 2. message 2."
            u" Chat: Person 3. message 3. And 4 more."_s);
}

// "Chat:" and "Anna." use two words of the limit, so a limit of 4 leaves two for the body, "see
// you". The opening "From your phone." is not counted.
TEST(PhoneReadOut, WordLimitCountsAppAndTitle) {
  EXPECT_EQ(phoneReadOut({kAnna}, u"heads"_s, 2), u"From your phone. Chat: Anna."_s + kEllipsis);
  EXPECT_EQ(phoneReadOut({kAnna}, u"heads"_s, 1), u"From your phone. Chat:"_s + kEllipsis);
  EXPECT_EQ(phoneReadOut({kAnna}, u"full"_s, 4), u"From your phone. Chat: Anna. see you"_s + kEllipsis);
  EXPECT_EQ(phoneReadOut({kAnna}, u"full"_s, 40), u"From your phone. Chat: Anna. see you at six."_s);
  // An empty body leaves the head without its own full stop before the cut.
  EXPECT_EQ(phoneReadOut({{u"Chat"_s, u"Anna"_s, {}}}, u"brief"_s, 5), u"From your phone. Chat: Anna."_s);
}

TEST(PhoneReadOut, WordLimitShowsFiveForHeadsAndBriefElseThree) {
  EXPECT_TRUE(phoneReadOut(chatNotes(7), u"heads"_s, 1).endsWith(u"And 2 more."_s));
  EXPECT_TRUE(phoneReadOut(chatNotes(7), u"brief"_s, 1).endsWith(u"And 2 more."_s));
  // Each of the three notes gets its own limit of one word and its own ellipsis, so a long first
  // note cannot use up the share of the others.
  EXPECT_EQ(phoneReadOut(chatNotes(7), u"full"_s, 1),
            u"7 notifications from your phone. Chat:"_s + kEllipsis + u" Chat:"_s + kEllipsis + u" Chat:"_s + kEllipsis +
                u" And 4 more."_s);
}

TEST(MailReadOut, NothingForNoMails) { EXPECT_EQ(mailReadOut({}, u"brief"_s), u""_s); }

TEST(MailReadOut, HeadsWithoutLimit) {
  EXPECT_EQ(mailReadOut({{u"Anna"_s, u"Lunch"_s, {}}}, u"heads"_s), u"New email from Anna."_s);
  // Two mails from one sender count as two, but the name is said once.
  EXPECT_EQ(mailReadOut({{u"Anna"_s, u"Lunch"_s, {}}, {u"Anna"_s, u"Again"_s, {}}}, u"heads"_s),
            u"2 new emails, from Anna."_s);
  // Three senders are named, and the other 5 - 3 = 2 are just counted.
  EXPECT_EQ(mailReadOut({{u"A"_s, {}, {}}, {u"B"_s, {}, {}}, {u"C"_s, {}, {}}, {u"D"_s, {}, {}}, {u"E"_s, {}, {}}},
                        u"heads"_s),
            u"5 new emails, from A, B, C and 2 more."_s);
}

TEST(MailReadOut, EachLevelWithoutLimit) {
  const SpokenMail lunch{u"Anna"_s, u"Lunch"_s, u"Shall we meet\nat noon? Bring https://menu.example"_s};
  // Without a word limit, "brief" stops at the subject even though this mail has a body.
  EXPECT_EQ(mailReadOut({lunch}, u"brief"_s), u"Email from Anna: Lunch."_s);
  EXPECT_EQ(mailReadOut({{u"Anna"_s, u"  "_s, {}}}, u"brief"_s), u"Email from Anna: no subject."_s);
  EXPECT_EQ(mailReadOut({{u"Anna"_s, u"Lunch?"_s, {}}}, u"brief"_s), u"Email from Anna: Lunch?"_s);
  EXPECT_EQ(mailReadOut({lunch}, u"detailed"_s),
            u"Email from Anna: Lunch. Shall we meet at noon? Bring a link"_s);
  EXPECT_EQ(mailReadOut({lunch}, u"full"_s), u"Email from Anna: Lunch. Shall we meet at noon? Bring a link"_s);

  QString longBody;
  // Five words more than "detailed" reads, so the cut after w40 shows.
  for (int i = 1; i <= 45; ++i) longBody += u"w%1 "_s.arg(i);
  EXPECT_TRUE(mailReadOut({{u"Anna"_s, u"Lunch"_s, longBody}}, u"detailed"_s).endsWith(u"w40"_s + kEllipsis));
}

// The mails are numbered so that the expected text shows which were read: five for "brief", three
// for "full". A single mail, as in the tests above, gets no count line.
TEST(MailReadOut, CountLineOnlyForSeveralAndTheRest) {
  QList<SpokenMail> mails;
  for (int i = 1; i <= 7; ++i) mails.append({u"S%1"_s.arg(i), u"Hi"_s, {}});
  EXPECT_EQ(mailReadOut(mails, u"brief"_s),
            u"7 new emails. Email from S1: Hi. Email from S2: Hi. Email from S3: Hi. Email from S4: Hi."
            u" Email from S5: Hi. And 2 more."_s);
  EXPECT_EQ(mailReadOut(mails, u"full"_s),
            u"7 new emails. Email from S1: Hi. Email from S2: Hi. Email from S3: Hi. And 4 more."_s);
}

TEST(MailReadOut, WordLimit) {
  const SpokenMail lunch{u"Anna"_s, u"Lunch"_s, u"Shall we meet at noon"_s};
  EXPECT_EQ(mailReadOut({lunch}, u"brief"_s, 1), u"Email"_s + kEllipsis);
  // The lead-in is counted, so the five words are "Email", "from", "Anna:", "Lunch." and "Shall".
  // With a limit, "brief" also reads on into the body.
  EXPECT_EQ(mailReadOut({lunch}, u"brief"_s, 5), u"Email from Anna: Lunch. Shall"_s + kEllipsis);
  EXPECT_EQ(mailReadOut({lunch}, u"brief"_s, 50), u"Email from Anna: Lunch. Shall we meet at noon."_s);
  EXPECT_EQ(mailReadOut({{u"Anna"_s, {}, u"Hi there"_s}}, u"brief"_s, 50), u"Email from Anna: no subject Hi there."_s);
  // A limit turns "heads" from one sentence of senders into mails read one by one, each cut after
  // its first word.
  EXPECT_EQ(mailReadOut({lunch, lunch}, u"heads"_s, 1), u"2 new emails. Email"_s + kEllipsis + u" Email"_s + kEllipsis);
  // Four mails are one more than "detailed" reads.
  QList<SpokenMail> four(4, lunch);
  EXPECT_TRUE(mailReadOut(four, u"detailed"_s, 1).endsWith(u"And 1 more."_s));
}
