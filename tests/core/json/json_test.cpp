#include "core/json/json.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(Json, CompactDumpKeepsOrderAndRealsAndNeverThrowsOnBadUtf8) {
  Json j = Json::object();
  j["z"] = 1;
  j["a"] = 1.0;
  j["s"] = std::string("ok\xff");
  j["n"] = nullptr;
  EXPECT_EQ(dumpCompact(j), "{\"z\":1,\"a\":1.0,\"s\":\"ok\xef\xbf\xbd\",\"n\":null}");
}

TEST(Json, ParseFailureIsDiscardedNotThrown) {
  EXPECT_TRUE(parseJson(std::string("{\"a\":")).is_discarded());
  EXPECT_TRUE(parseJson(std::string("\"\xff\"")).is_discarded());
  EXPECT_EQ(parseJson(QByteArray("[1,2]")).size(), 2u);
}

TEST(Json, Utf8RoundTrip) {
  const QString s = QStringLiteral("Grüße 🎉");
  EXPECT_EQ(fromUtf8(toUtf8(s)), s);
}
