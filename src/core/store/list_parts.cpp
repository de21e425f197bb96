/*
 * Spreads the parsing of a large stored list over several threads. The caller picks a part count
 * with partsToRead, cuts the text into that many runs, and passes them to readAtOnce.
 */
#include "core/store/list_parts.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace mp {

namespace {

constexpr qsizetype kBytesPerPart = 1024 * 1024;

}  // namespace

int partsToRead(qsizetype bytes) {
  // On 4 processors, 300 KB gives 0, raised to 1, and 9 MB gives 9, lowered to 4.
  return static_cast<int>(std::clamp<qsizetype>(bytes / kBytesPerPart, 1, std::max(1, QThread::idealThreadCount())));
}

bool readAtOnce(const ElementRuns& runs, const std::function<void(int, Json&&)>& element,
                const std::function<bool(int, std::string_view)>& text) {
  const auto count = static_cast<std::size_t>(runs.size());
  // Bytes rather than vector<bool>, whose packed bits could not be written from several threads at
  // once.
  std::vector<char> read(count, 0);
  std::vector<std::exception_ptr> failures(count);
  const auto readRun = [&](std::size_t run) {
    try {
      const int number = static_cast<int>(run);
      std::function<bool(std::string_view)> textOfRun;
      if (text) textOfRun = [&](std::string_view t) { return text(number, t); };
      read[run] = runs.forEach(number, [&](Json&& e) { element(number, std::move(e)); }, textOfRun);
    } catch (...) {
      failures[run] = std::current_exception();
    }
  };
  std::vector<std::thread> others;
  std::size_t next = 1;
  for (; next < count; ++next) {
    try {
      others.emplace_back(readRun, next);
    } catch (const std::system_error&) {
      break;  // no more threads: the rest are read here
    }
  }
  readRun(0);
  for (std::size_t run = next; run < count; ++run) readRun(run);
  // The threads refer to locals of this function, so all must end before a failure is rethrown.
  for (std::thread& t : others) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return std::all_of(read.begin(), read.end(), [](char ok) { return ok != 0; });
}

}  // namespace mp
