/*
 * Checks how held Google sign-in state, a fetched calendar list and the calendar sources already
 * present become account rows, action buttons and labels. Two tests share one three-account list
 * and compare the resulting snapshot field by field. The last test covers the sentence shown once
 * a calendar has been added.
 */
#include "core/records/calendar_source.h"
#include "ui/pages/calendar/google_calendars_snapshot.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

// Calendars join their account by number, and account 3 has an error and no calendars. Family and
// Work carry a feed, while Ann's main calendar has none.
GoogleCalendarList twoAccountsList() {
  GoogleCalendarList list;
  list.accounts = {GoogleAccount{.id = 1, .email = QStringLiteral("ann@gmail.com"), .canEdit = true},
                   GoogleAccount{.id = 2, .email = QStringLiteral("work@example.com"), .canEdit = false},
                   GoogleAccount{.id = 3, .email = QStringLiteral("old@gmail.com"), .error = QStringLiteral("Revoked."), .canEdit = false}};
  list.calendars = {GoogleCalendar{.account = 1, .id = QStringLiteral("a"), .name = QStringLiteral("Ann"), .primary = true},
                    GoogleCalendar{.account = 1, .id = QStringLiteral("f"), .name = QStringLiteral("Family"), .shared = true,
                                   .feed = QStringLiteral("http://s/calendar/feed/F")},
                    GoogleCalendar{.account = 2, .id = QStringLiteral("w"), .name = QStringLiteral("Work"),
                                   .feed = QStringLiteral("http://s/calendar/feed/W")}};
  return list;
}

TEST(GoogleCalendarsSnapshot, WhatTheContentIsFollowsSignInListAndError) {
  using Content = GoogleCalendarsSnapshot::Content;
  struct Case {
    GoogleCalendarsHeld held;
    Content content;
  };
  // Signed out wins even with a list and an error present. A list left unset means loading, but
  // one that is set and empty counts as listed.
  const QList<Case> cases = {
      {{.signedIn = false, .list = twoAccountsList(), .error = QStringLiteral("x")}, Content::signedOut},
      {{.signedIn = true}, Content::loading},
      {{.signedIn = true, .error = QStringLiteral("Sign in again (Settings, Account & sync).")}, Content::failed},
      {{.signedIn = true, .list = GoogleCalendarList{}}, Content::listed},
  };
  for (const Case& c : cases) EXPECT_EQ(googleCalendarsSnapshot(c.held, {}).content, c.content);
  EXPECT_EQ(googleCalendarsSnapshot({.signedIn = true, .list = GoogleCalendarList{}}, {}).connectLabel,
            QStringLiteral("Connect a Google account"));
}

TEST(GoogleCalendarsSnapshot, RowsSayWhatEachCalendarIsAndWhetherItShows) {
  // This url equals Family's feed, and that match is what makes the row say it is showing, offer
  // remove and link to s1.
  auto family = std::make_shared<CalendarSource>(CalendarSource{.id = QStringLiteral("s1"), .url = QStringLiteral("http://s/calendar/feed/F")});
  const GoogleCalendarsSnapshot s = googleCalendarsSnapshot(
      {.signedIn = true, .list = twoAccountsList(), .adding = {QStringLiteral("w")}}, {family});
  EXPECT_EQ(s.connectLabel, QStringLiteral("Connect another Google account"));
  ASSERT_EQ(s.accounts.size(), 3);
  EXPECT_FALSE(s.accounts[0].readOnly);
  EXPECT_TRUE(s.accounts[1].readOnly);
  EXPECT_FALSE(s.accounts[2].readOnly) << "a failing account shows its error, not Allow changes";
  ASSERT_EQ(s.accounts[0].calendars.size(), 2);
  EXPECT_EQ(s.accounts[0].calendars[0].line, QStringLiteral("Your main calendar"));
  EXPECT_EQ(s.accounts[0].calendars[0].action, GoogleCalendarRow::Action::add);
  EXPECT_EQ(s.accounts[0].calendars[1].line, QStringLiteral("Shared with you · showing in Mirel Pindle"));
  EXPECT_EQ(s.accounts[0].calendars[1].action, GoogleCalendarRow::Action::remove);
  EXPECT_EQ(s.accounts[0].calendars[1].linkedSource, QStringLiteral("s1"));
  // Work has a feed too, but no source has its url, so the line stays plain. The action is adding
  // because "w" is in the adding list.
  EXPECT_EQ(s.accounts[1].calendars[0].line, QStringLiteral("Your calendar")) << "published, but no source shows it";
  EXPECT_EQ(s.accounts[1].calendars[0].action, GoogleCalendarRow::Action::adding);
}

TEST(GoogleCalendarsSnapshot, TheAddedSentenceCountsEvents) {
  EXPECT_EQ(googleAddedText(QStringLiteral("Family"), 1, std::nullopt), QStringLiteral("Added Family (1 event)"));
  EXPECT_EQ(googleAddedText(QStringLiteral("Family"), 0, std::nullopt), QStringLiteral("Added Family (0 events)"));
  // The name itself holds %1. Filling in name and count with chained arg() calls would put 12
  // inside the name, giving "Added 10012".
  EXPECT_EQ(googleAddedText(QStringLiteral("100%1"), 12, std::nullopt), QStringLiteral("Added 100%1 (12 events)"));
  // With an error the count is left out of the sentence.
  EXPECT_EQ(googleAddedText(QStringLiteral("Family"), 0, QStringLiteral("Timed out.")),
            QStringLiteral("Added Family, but it could not load yet: Timed out."));
}

}  // namespace
}  // namespace mp
