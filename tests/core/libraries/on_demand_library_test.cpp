// Libraries opened at their first use: what a feature sees when the library,
// or one of its functions, is there or missing.
#include "core/libraries/on_demand_library.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace mp {
namespace {

struct Zlib {
  OnDemandLibrary library{QStringLiteral("libz.so.1")};
  MP_LIBRARY_FUNCTION(library, zlibVersion);
};

TEST(OnDemandLibrary, AFunctionOfAnInstalledLibraryIsCalledAsItsHeaderDeclaresIt) {
  Zlib zlib;
  ASSERT_TRUE(zlib.library.complete());
  EXPECT_STREQ(zlib.zlibVersion(), ZLIB_VERSION);
}

TEST(OnDemandLibrary, AMissingLibraryOrFunctionLeavesTheTableIncomplete) {
  struct Case {
    const char* library;
    const char* function;
  };
  // Another version of a library is not taken in the named one's place.
  for (const Case& c : {Case{"libmp-no-such-library.so.1", "zlibVersion"}, Case{"libz.so.1", "mp_no_such_function"},
                        Case{"libz.so.999", "zlibVersion"}}) {
    SCOPED_TRACE(std::string(c.library) + " " + c.function);
    OnDemandLibrary library(QString::fromLatin1(c.library));
    EXPECT_EQ(library.resolve(c.function), nullptr);
    EXPECT_FALSE(library.complete());
  }
  // One missing function spoils a table whose others were found.
  OnDemandLibrary z(QStringLiteral("libz.so.1"));
  EXPECT_NE(z.resolve("zlibVersion"), nullptr);
  EXPECT_TRUE(z.complete());
  EXPECT_EQ(z.resolve("mp_no_such_function"), nullptr);
  EXPECT_FALSE(z.complete());
}

}  // namespace
}  // namespace mp
