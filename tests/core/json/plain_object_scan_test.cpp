#include "core/json/plain_object_scan.h"

#include "core/json/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mp;

namespace {

// What the scan read, built as the parser builds an object: a repeated key
// keeps its first place and takes its last value. Nullopt when it said no.
std::optional<Json> scannedObject(const std::string& text) {
  Json object = Json::object();
  const bool plain = scanPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    Json& slot = object[std::string(key)];
    switch (v.kind) {
      case PlainValue::Kind::text: slot = std::string(v.text); break;
      case PlainValue::Kind::integer: slot = v.integer; break;
      case PlainValue::Kind::boolean: slot = v.flag; break;
      case PlainValue::Kind::null: slot = nullptr; break;
    }
    return true;
  });
  if (!plain) return std::nullopt;
  return object;
}

// Whenever the scan says yes, the parser reads the same object.
void expectAgreesWithTheParser(const std::string& text) {
  const std::optional<Json> scanned = scannedObject(text);
  if (!scanned) return;
  const Json parsed = parseJson(text);
  ASSERT_TRUE(parsed.is_object()) << text;
  EXPECT_EQ(*scanned, parsed) << text;
  EXPECT_EQ(dumpCompact(*scanned), dumpCompact(parsed)) << "member order of " << text;
}

}  // namespace

TEST(PlainObjectScan, ReadsTheCommonShapeAndLeavesTheRestToTheParser) {
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {R"({"id":"h1","at":1790000000000,"kind":"done","title":"Entry 1","device":"Laptop"})", true},
      {" \t\r\n{ \"a\" :\n-12 , \"b\":\"\" ,\"c\":null,\"d\":true,\"e\":false } \n", true},
      {"{}", true},
      {" { } ", true},
      {"{\"t\":\"Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x8C\xB1 \xE2\x82\xAC \xEF\xBF\xBF\"}", true},
      {R"({"a":1,"a":"two"})", true},
      {R"({"a":0,"b":-0,"c":999999999999999999})", true},
      // Left to the parser: escapes, reals, long numbers, containers.
      {R"({"a":"x\"y"})", false},
      {R"({"a\u0062":1})", false},
      {R"({"a":1.5})", false},
      {R"({"a":1e3})", false},
      {R"({"a":1000000000000000000})", false},
      {R"({"a":[1]})", false},
      {R"({"a":{}})", false},
      {R"([{"a":1}])", false},
      // Not JSON at all: the parser must be the one to say so.
      {R"({"a":01})", false},
      {R"({"a":-})", false},
      {R"({"a":+1})", false},
      {R"({"a":1,})", false},
      {R"({,})", false},
      {R"({"a" 1})", false},
      {R"({"a":tru})", false},
      {R"({"a":truex})", false},
      {R"({"a":1} x)", false},
      {R"({"a":1}{})", false},
      {R"({"a":"b)", false},
      {R"({"a":1)", false},
      {"{\"a\":\"tab\there\"}", false},
      {"{\"a\":\"\x7F\"}", true},
      {"{\"a\":\"\xC0\xAF\"}", false},          // overlong
      {"{\"a\":\"\xED\xA0\x80\"}", false},      // a surrogate
      {"{\"a\":\"\xF4\x90\x80\x80\"}", false},  // beyond U+10FFFF
      {"{\"a\":\"\xC3\"}", false},              // cut short
      {"{\"a\":\"\xE2\x82\"}", false},
      {"\xEF\xBB\xBF{}", false},  // a byte order mark
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scannedObject(c.text).has_value(), c.plain);
    expectAgreesWithTheParser(c.text);
  }
}

// Every text one byte away from a plain object (each byte replaced by every
// other, or dropped): whenever the scan says yes, the parser agrees.
TEST(PlainObjectScan, NeverSaysYesToATextTheParserReadsOtherwise) {
  const std::string base = "{\"k\":\"x\xC3\xA9\xE2\x82\xAC\",\"n\":-120,\"z\":0,\"t\":true,\"f\":false,\"u\":null}";
  ASSERT_TRUE(scannedObject(base).has_value());
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string dropped = base;
    dropped.erase(at, 1);
    expectAgreesWithTheParser(dropped);
    for (int byte = 0; byte < 256; ++byte) {
      std::string changed = base;
      changed[at] = static_cast<char>(byte);
      expectAgreesWithTheParser(changed);
      if (HasFatalFailure()) return;
    }
  }
}
