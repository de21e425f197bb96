/*
 * Limits a GoogleTest run to the tests of one source file. The file name is first taken out of the
 * arguments; once GoogleTest has read its own flags, selectTestsOfFile() compares it with the
 * place where each registered test was defined and replaces the filter flag with the list of names
 * found. The helpers repeat GoogleTest's filter matching, so that a filter given by the caller
 * still counts. The selection must come before the tests are run.
 */
#include "support/test_file_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace mp::test {

namespace {

// GoogleTest's wildcard: '*' any run of characters, '?' any one.
bool matchesPattern(std::string_view name, std::string_view pattern) {
  // On a mismatch only the latest '*' is retried, taking one character more each time. For "abcb"
  // against "a*b" the first 'b' matches too early; the star then grows to "bc" and the last 'b'
  // ends the match.
  size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchesAny(std::string_view name, std::string_view patterns) {
  while (true) {
    const size_t colon = patterns.find(':');
    if (matchesPattern(name, patterns.substr(0, colon))) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// Whether `name` passes a filter "positive[-negative]" in GoogleTest's syntax.
bool passesFilter(std::string_view name, std::string_view filter) {
  // The first '-' parts the two lists: "Foo.*-Foo.Slow" passes all of Foo but Slow. With nothing
  // before the dash, everything is let in and only the negative list decides.
  const size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  if (positive.empty()) positive = "*";
  if (!matchesAny(name, positive)) return false;
  return dash == std::string_view::npos || !matchesAny(name, filter.substr(dash + 1));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string takeTestFileArgument(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--mp_test_file=";
  std::string file;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kFlag)) {
      // If the flag is given more than once, the last one wins.
      file = argv[i] + kFlag.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // Keeps the null pointer that ends an argument array, now at its new end.
  argv[argc] = nullptr;
  return file;
}

std::string selectTestsOfFile(const std::string& file) {
  // The slash makes the match start at a whole path part: "time_test.cpp" does not pick up
  // "fake_time_test.cpp".
  const std::string tail = "/" + file;
  const std::string given = GTEST_FLAG_GET(filter);
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::map<std::string, std::vector<std::string>> filesOfName;
  std::vector<std::string> chosen;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      // Tests of other files are recorded too, since a filter selects by name alone and could not
      // tell two tests with the same name apart.
      filesOfName[name].push_back(info.file());
      if (endsWith(info.file(), tail) && passesFilter(name, given)) chosen.push_back(name);
    }
  }
  // Only an error under the default filter; a narrower one from the caller may rightly leave this
  // file without tests.
  if (chosen.empty() && given == "*") return "no test is defined in " + file;
  std::string filter;
  for (const std::string& name : chosen) {
    const auto& files = filesOfName[name];
    if (files.size() > 1) {
      return "the test " + name + " is defined twice in one executable (" + files[0] + ", " + files[1] +
             "): give one of them another name";
    }
    if (!filter.empty()) filter += ':';
    filter += name;
  }
  // A filter that matches no test when the caller's own filter left none.
  GTEST_FLAG_SET(filter, chosen.empty() ? std::string("-*") : filter);
  return {};
}

}  // namespace mp::test
