// Figures for the Google calendar bridge's feeds: a calendar of 5,000 events
// (a weekly series every tenth) written as iCalendar, and read through the
// running server from the Google stand-in, fresh and from the cache.
//   google_feed_load

#include "fake_google.h"
#include "ics_feed.h"
#include "secrets.h"
#include "server_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <time.h>
#include <unistd.h>

using namespace mpt;
using Clock = std::chrono::steady_clock;

namespace {

// Days stop at 28 so that every month has them. Event 30 gets day 3, month 2 and hour 8, that is
// 2025-02-03T08:00, and is a series since 30 divides by ten. After 28 × 12 = 336 events the dates
// begin again.
Json loadEvents(int count) {
  Json events = Json::array();
  for (int i = 0; i < count; ++i) {
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12, hour = 8 + i % 10;
    char start[64], end[64];
    std::snprintf(start, sizeof start, "2025-%02d-%02dT%02d:00:00+01:00", month, day, hour);
    std::snprintf(end, sizeof end, "2025-%02d-%02dT%02d:45:00+01:00", month, day, hour);
    Json e = {{"id", "event" + std::to_string(i)},
              {"summary", "Meeting number " + std::to_string(i) + ", room 4; bring notes"},
              {"description", "Agenda:\nfirst the figures\nthen questions"},
              {"location", "Main street 1, Berlin"},
              {"updated", "2025-01-01T10:00:00.000Z"},
              {"start", {{"dateTime", start}, {"timeZone", "Europe/Berlin"}}},
              {"end", {{"dateTime", end}, {"timeZone", "Europe/Berlin"}}}};
    // The braces make this a list with one rule, not a plain string.
    if (i % 10 == 0) e["recurrence"] = {"RRULE:FREQ=WEEKLY;COUNT=20"};
    events.push_back(std::move(e));
  }
  return events;
}

// Returns the middle one of the sorted times, so a single slow run doesn't shift the figure: the
// fifth of 9, and of an even 20 the eleventh. It needs at least one run.
template <class F>
double medianMs(int runs, F&& work) {
  std::vector<double> took;
  for (int i = 0; i < runs; ++i) {
    auto at = Clock::now();
    work();
    took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at).count());
  }
  std::sort(took.begin(), took.end());
  return took[took.size() / 2];
}

// CPU time a process has used, in milliseconds: on a shared machine the wall time says more
// about the other work than about ours.
double cpuMs(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold blanks or
  // parentheses. Reading starts after the last one, so the first field read here is number 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  // Fields 14 and 15 are the time in user mode and in the kernel, counted in clock ticks. At 100
  // ticks a second, 250 ticks give 2,500 ms.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stoll(field);
  return 1000.0 * double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// Counts all threads of this process, and more finely than the whole ticks of /proc.
double ownCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

std::string targetOf(const std::string& url) { return url.substr(url.find('/', url.find("://") + 3)); }

// An answer without the header gives an empty text, on which targetOf throws, so a connection step
// that doesn't redirect ends the program instead of being measured.
std::string locationOf(const Reply& reply) {
  for (auto& [key, value] : reply.headers)
    if (key == "Location" || key == "location") return value;
  return {};
}

}  // namespace

int main() {
  mps::initSecrets();
  const Json events = loadEvents(5000);
  std::size_t size = 0;
  double writing = medianMs(20, [&] { size = mps::icsFeed(events, "Work", "Europe/Berlin").size(); });
  std::printf("icsFeed of 5,000 events (%zu bytes): %.1f ms\n", size, writing);

  TempDir dir;
  FakeGoogle google;
  google.consentAs("g-load", "load@gmail.com");
  google.addCalendar("g-load", {{"id", "work@group.calendar.google.com"}, {"summary", "Work"}, {"accessRole", "owner"}});
  for (auto& e : events) google.addEvent("work@group.calendar.google.com", e);
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // before the server starts.
  std::ofstream(dir.path() / "secret") << FakeGoogle::clientSecret;
  std::ofstream(dir.path() / "server.conf") << google.serverConf((dir.path() / "secret").string(), "");
  if (addAccount(dir.path(), "sqlite", "load@example.org", "Load", "correct horse") != 0) return 1;
  ServerProcess server(dir.path(), "sqlite");
  Client client(server.port());
  std::string token = client.signIn("load@example.org", "correct horse", "Load");
  std::string link = client.post("/calendar/google/connect", Json::object(), token).json()["url"];
  auto toGoogle = client.get(targetOf(link), "");
  Client googleSide(std::stoi(google.base().substr(google.base().rfind(':') + 1)));
  auto back = googleSide.get(targetOf(locationOf(toGoogle)), "");
  client.get(targetOf(locationOf(back)), "");
  auto list = client.get("/calendar/google/calendars", token).json();
  std::string feed = client.post("/calendar/google/feed",
                                 {{"account", list["accounts"][0]["id"]}, {"calendar", "work@group.calendar.google.com"}, {"name", "Work"}},
                                 token)
                         .json()["url"];
  int status = 0;
  // Both CPU readings are taken right before the runs and again right after, and the difference is
  // divided by the number of runs. The CPU figures are thus averages, while the times beside them
  // are medians.
  double serverAt = cpuMs(server.pid()), ownAt = ownCpuMs();
  double fresh = medianMs(9, [&] { status = client.get(targetOf(feed) + "?fresh=1", "").status; });
  double serverFresh = (cpuMs(server.pid()) - serverAt) / 9, ownFresh = (ownCpuMs() - ownAt) / 9;
  serverAt = cpuMs(server.pid()), ownAt = ownCpuMs();
  // Without fresh=1 the feed may come from the cache, which the nine runs above have filled.
  double cached = medianMs(21, [&] { status = client.get(targetOf(feed), "").status; });
  double serverCached = (cpuMs(server.pid()) - serverAt) / 21, ownCached = (ownCpuMs() - ownAt) / 21;
  std::printf("feed of 5,000 events through the server: fresh %.1f ms, cached %.2f ms (status %d)\n", fresh, cached, status);
  std::printf("CPU a request: server fresh %.1f ms, cached %.2f ms; this process (client and Google's stand-in) fresh %.1f ms, "
              "cached %.2f ms\n",
              serverFresh, serverCached, ownFresh, ownCached);
  // status holds the answer to the last cached request, and the exit code follows it.
  return status == 200 ? 0 : 1;
}
