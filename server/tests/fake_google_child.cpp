// Google's stand-in in a process of its own, for tests whose executable must not
// link the server's code (the program's tests on X). It serves one user, Ann,
// with two calendars, "Ann" and "Family", and one all-day event in Family
// tomorrow.
//   fake_google_child <client secret file>
// It writes the client secret to the file, prints the server.conf lines that
// point an account server at it and an empty line, and serves until its
// standard input closes; then it prints every request Google would have
// refused, one a line, and ends.
#include "fake_google.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fake_google_child <client secret file>\n");
    return 2;
  }
  {
    std::ofstream secret(argv[1], std::ios::binary | std::ios::trunc);
    secret << mpt::FakeGoogle::clientSecret;
    if (!secret) {
      std::fprintf(stderr, "could not write %s\n", argv[1]);
      return 1;
    }
  }
  mpt::FakeGoogle google;
  google.consentAs("g-ann", "ann@gmail.com");
  google.addCalendar("g-ann", {{"id", "ann@gmail.com"}, {"summary", "Ann"}, {"backgroundColor", "#9fe1e7"},
                               {"accessRole", "owner"}, {"primary", true}});
  google.addCalendar("g-ann", {{"id", "family@group.calendar.google.com"}, {"summary", "Family"},
                               {"backgroundColor", "#f83a22"}, {"accessRole", "writer"}});
  auto day = [](std::time_t at) {
    std::tm parts{};
    localtime_r(&at, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return std::string(text);
  };
  const std::time_t now = std::time(nullptr);
  google.addEvent("family@group.calendar.google.com", {{"id", "picnic1"},
                                                       {"summary", "Picnic"},
                                                       {"start", {{"date", day(now + 86400)}}},
                                                       {"end", {{"date", day(now + 2 * 86400)}}}});
  std::cout << google.serverConf(argv[1], "") << "\n" << std::flush;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  for (const std::string& fault : google.faults()) std::cout << fault << "\n";
  std::cout << std::flush;
  return 0;
}
