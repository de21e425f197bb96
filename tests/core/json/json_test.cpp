#include "core/json/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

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

  EXPECT_EQ(parseJson(QByteArray("[1,2]")).size(), 2u);
}

TEST(Json, InvalidUtf8InATextReadsAsTheReplacementCharacter) {
  const Json doc = parseJson(std::string("{\"t\":\"caf\xe9 \xff\",\"n\":1}"));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(fromUtf8(doc["t"].get<std::string>()), QStringLiteral("caf\uFFFD \uFFFD"));
  EXPECT_EQ(doc["n"], 1);
  EXPECT_TRUE(isReadableJson(QByteArray("[\"\xc3\"]")));
  EXPECT_FALSE(isReadableJson(QByteArray("[NaN]")));
}

// Nesting 100,000 deep anywhere must not overflow the stack when the value is
// copied, written or read: deep values are cut to null, the rest stays.
TEST(Json, ValuesNestedTooDeepAreCutAndTheRestIsKept) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const Json doc = parseJson("{\"a\":1,\"deep\":" + deep + ",\"b\":[2]}");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["a"], 1);
  EXPECT_EQ(doc["b"], Json::array({2}));
  const Json copy = doc;  // the library copies recursively
  const std::string text = dumpCompact(copy);
  // The document is level 1, so the lists open at levels 2 to kMaxJsonDepth.
  const std::string kept = std::string(kMaxJsonDepth - 1, '[') + "null" + std::string(kMaxJsonDepth - 1, ']');
  EXPECT_EQ(text, "{\"a\":1,\"deep\":" + kept + ",\"b\":[2]}");
  EXPECT_EQ(parseJson(text), copy) << "what was cut reads back the same";

  const Json top = parseJson(deep);
  ASSERT_TRUE(top.is_array());
  EXPECT_EQ(dumpCompact(top), std::string(kMaxJsonDepth, '[') + "null" + std::string(kMaxJsonDepth, ']'));
}

// An array read element by element gives what parseJson gives, elements in
// order; anything parseJson refuses or that is not an array gives false.
TEST(Json, ArrayReadElementByElementMatchesTheWholeRead) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const struct {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"records", R"([{"id":"a","n":1,"t":[1.5,null]},{"id":"b","o":{"x":true}}])", true},
      {"scalars and nested lists", R"( [1, "two", null, [3, [4]], {}, [] ] )", true},
      {"empty", "[]", true},
      {"invalid UTF-8 in a text", "[{\"t\":\"caf\xe9\"},\"\xff\"]", true},
      {"too deep", "[1," + deep + ",{\"a\":" + deep + "}]", true},
      {"object", R"({"a":1})", false},
      {"scalar", "1", false},
      {"cut short", R"([{"a":1},{"b":)", false},
      {"trailing text", "[1] 2", false},
      {"empty text", "", false},
      {"quotes, backslashes and brackets in texts", R"(["a\"]", "\\", "[{\\\"", {"k]":"},"}, "\\\\"])", true},
      {"trailing comma", "[1,]", false},
      {"leading comma", "[,1]", false},
      {"missing comma", "[1 2]", false},
      {"crossed brackets", "[{]}", false},
      {"closed twice", "[1]]", false},
      {"text never closed", R"(["a])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray text(c.text.data(), static_cast<qsizetype>(c.text.size()));
    Json elements = Json::array();
    const bool read = forEachElement(text, [&](Json&& e) { elements.push_back(std::move(e)); });
    EXPECT_EQ(read, c.read);
    if (c.read) {
      EXPECT_EQ(dumpCompact(elements), dumpCompact(parseJson(text)));
    }
    // Cut into runs read one by one, the same text gives the same elements, or fails the same.
    for (int wanted = 2; wanted <= 4; ++wanted) {
      const auto runs = ElementRuns::cut(text, wanted);
      Json joined = Json::array();
      bool all = runs.has_value();
      for (int run = 0; all && run < runs->size(); ++run)
        all = runs->forEach(run, [&](Json&& e) { joined.push_back(std::move(e)); });
      EXPECT_EQ(all, c.read) << wanted << " runs";
      if (c.read) {
        EXPECT_EQ(dumpCompact(joined), dumpCompact(parseJson(text))) << wanted << " runs";
      }
    }
  }
}

// Objects of any size keep their members in the order read; a repeated key
// keeps its first place and takes its last value, as the library reads it.
TEST(Json, ObjectsKeepTheirOrderAndReadRepeatedKeysAsTheLibraryDoes) {
  for (const int keys : {3, 40, 80'000}) {
    // Keys from k<keys> down to k1, then k1 and k<keys> again.
    std::string text = "{";
    std::string expected = "{";
    for (int i = keys; i > 0; --i) {
      const std::string key = "\"k" + std::to_string(i) + "\":";
      text += key + std::to_string(i) + ",";
      expected += key + (i == keys ? R"({"a":2})" : i == 1 ? R"("last")" : std::to_string(i)) + (i > 1 ? "," : "}");
    }
    text += "\"k1\":\"last\",\"k" + std::to_string(keys) + "\":{\"a\":1,\"a\":2}}";
    const Json read = parseJson(text);
    ASSERT_TRUE(read.is_object()) << keys;
    EXPECT_EQ(dumpCompact(read), expected) << keys;
    // The library's own reader takes seconds at the largest size.
    if (keys < 1000) {
      EXPECT_EQ(dumpCompact(Json::parse(text)), expected) << keys;
    }
  }
}

TEST(Json, Utf8RoundTrip) {
  const QString s = QStringLiteral("Grüße 🎉");
  EXPECT_EQ(fromUtf8(toUtf8(s)), s);
}

TEST(Json, CompactDumpIsTheLibrarysTextByteForByte) {
  const std::vector<Json> values{
      Json::object(),
      Json::array(),
      Json{{"id", "a"}, {"n", 1}, {"r", 0.1}, {"neg", -0.0}, {"big", 1e300}, {"one", 1.0}},
      Json{{"min", std::numeric_limits<std::int64_t>::min()}, {"max", std::numeric_limits<std::uint64_t>::max()}},
      Json{{"t", true}, {"f", false}, {"z", nullptr}, {"e", Json::object()}, {"a", Json::array()}},
      Json{{"quote", "say \"hi\""}, {"slash", "a\\b"}, {"lines", "one\ntwo\tthree\r"}, {"ctl", "\x01\x1f\x7f"}},
      Json{{"utf8", "Grüße 🎉"}, {"bad", "ok\xff\xc3"}, {"k\"ey\n", 1}, {"ké", "v"}},
      Json::array({Json::array({1, Json::array({2, Json::object({{"x", Json::array()}})})}), "s", 2.5}),
      Json("just text"),
      Json(42),
  };
  for (const Json& value : values) {
    const std::string expected = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(dumpCompact(value), expected);
    std::string appended = "prefix";
    dumpCompactTo(value, appended);
    EXPECT_EQ(appended, "prefix" + expected);
  }
}
