#pragma once

#include <string>

namespace mp::test {

// One executable holds the tests of a whole area; CTest runs it once per test
// file with "--mp_test_file=<path under tests/>". This narrows GoogleTest's
// filter to the tests defined in that file (still within a --gtest_filter the
// caller gave). Returns an empty string, or why the file's tests cannot be run
// alone: none found, or a test name that another file also defines.
std::string selectTestsOfFile(const std::string& file);

// Takes "--mp_test_file=<path>" out of the arguments, before GoogleTest reads them.
std::string takeTestFileArgument(int& argc, char** argv);

}  // namespace mp::test
