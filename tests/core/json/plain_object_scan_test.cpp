/*
 * Holds a quick scan of simple JSON objects against the full parser: the scan may decline a text,
 * but when it accepts one, it must yield the same members and values in the same order.
 * scannedObject and builtFrom turn the scan's callbacks into a Json value, calling each other for
 * nested containers, and expectAgreesWithTheParser compares the result with parseJson. Tables fix
 * which texts are accepted, and changes of single bytes in a base text then search for
 * disagreements, first for the flat scan and then for the nested one.
 */
#include "core/json/plain_object_scan.h"

#include "core/json/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mp;

namespace {

Json builtFrom(const PlainValue& v);

// The object `text` as the scan reads it, built as the parser builds one: a
// repeated key keeps its first place and takes its last value. Nullopt when
// it said no. `nested`: by scanNestedPlainObject.
std::optional<Json> scannedObject(std::string_view text, bool nested = false) {
  Json object = Json::object();
  const auto member = [&](std::string_view key, const PlainValue& v) {
    // Assigning by key replaces the value in place: {"a":1,"a":"two"} ends as one member a holding
    // "two".
    object[std::string(key)] = builtFrom(v);
    // A nested value that the scan declined arrives as discarded. Returning false passes that up,
    // so the whole object ends as nullopt instead of holding a gap.
    return !object[std::string(key)].is_discarded();
  };
  if (!(nested ? scanNestedPlainObject(text, member) : scanPlainObject(text, member))) return std::nullopt;
  return object;
}

Json builtFrom(const PlainValue& v) {
  switch (v.kind) {
    case PlainValue::Kind::text: return std::string(v.text);
    case PlainValue::Kind::integer: return v.integer;
    case PlainValue::Kind::boolean: return v.flag;
    case PlainValue::Kind::null: return nullptr;
    // For a container, v.text is its own JSON text, which is scanned again one level down.
    case PlainValue::Kind::object: return scannedObject(v.text, true).value_or(Json(Json::value_t::discarded));
    case PlainValue::Kind::array: {
      Json array = Json::array();
      const bool read = scanPlainArray(v.text, [&](const PlainValue& e) {
        array.push_back(builtFrom(e));
        return !array.back().is_discarded();
      });
      return read ? array : Json(Json::value_t::discarded);
    }
  }
  return Json(Json::value_t::discarded);
}

// Whenever the scan says yes, the parser reads the same object.
void expectAgreesWithTheParser(const std::string& text, bool nested = false) {
  const std::optional<Json> scanned = scannedObject(text, nested);
  // A declined text is no failure here; the tables check separately what must be accepted.
  if (!scanned) return;
  const Json parsed = parseJson(text);
  ASSERT_TRUE(parsed.is_object()) << text;
  EXPECT_EQ(*scanned, parsed) << text;
  // The library's equality takes the integer 1 and the real 1.0 as equal, so comparing the written
  // texts also catches a number read as the wrong type.
  EXPECT_EQ(dumpCompact(*scanned), dumpCompact(parsed)) << "member order of " << text;
}

}  // namespace

TEST(PlainObjectScan, ReadsTheCommonShapeAndLeavesTheRestToTheParser) {
  // The longest accepted number has 18 digits and the declined one has 19. Both fit a signed
  // 64-bit integer, whose maximum is 9223372036854775807, so the scan gives up before overflow is
  // possible.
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
  // Without this the test could pass while proving nothing, because texts the scan declines are
  // skipped silently.
  ASSERT_TRUE(scannedObject(base).has_value());
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string dropped = base;
    dropped.erase(at, 1);
    expectAgreesWithTheParser(dropped);
    // The counter is an int because an 8-bit one would wrap before reaching 256.
    for (int byte = 0; byte < 256; ++byte) {
      std::string changed = base;
      changed[at] = static_cast<char>(byte);
      expectAgreesWithTheParser(changed);
      // A failed ASSERT leaves only expectAgreesWithTheParser, so the loops must stop themselves
      // or they would go on reporting failures for the remaining bytes.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(PlainObjectScan, NestedScanReadsArraysAndObjectsOfPlainValues) {
  // The two rows of bare nested brackets differ by one level and mark the depth limit: beyond it
  // the scan declines instead of recursing further.
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {R"({"a":[],"b":{},"c":[1,"x",true,null,{"d":[-2]}],"e":{"f":{"g":[[]]}}})", true},
      {" { \"a\" : [ 1 , { } ] , \"b\":{ \"c\" :\n\"d\" } } ", true},
      {R"({"a":{"k":1,"k":2,"j":3}})", true},
      {R"({"a":[[[[[[[[1]]]]]]]]})", true},
      {R"({"a":[[[[[[[[[1]]]]]]]]]})", false},  // deeper: the parser's
      {R"({"a":[1.5]})", false},
      {R"({"a":{"b":"\n"}})", false},
      {R"({"a":[1,]})", false},
      {R"({"a":[,1]})", false},
      {R"({"a":[1 2]})", false},
      {R"({"a":{"b"}})", false},
      {R"({"a":{"b":1,}})", false},
      {R"({"a":{1:2}})", false},
      {R"({"a":[}})", false},
      {R"({"a":{]})", false},
      {R"({"a":[1})", false},
      {R"({"a":[)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scannedObject(c.text, true).has_value(), c.plain);
    expectAgreesWithTheParser(c.text, true);
  }
}

TEST(PlainObjectScan, NestedScanNeverSaysYesToATextTheParserReadsOtherwise) {
  // The base has a list in an object in a list, and empty containers too, so a dropped or changed
  // byte can unbalance brackets at several depths.
  const std::string base = "{\"k\":[\"x\xC3\xA9\",{\"n\":-120,\"z\":[0,[]]}],\"o\":{\"t\":true,\"u\":null},\"e\":{}}";
  ASSERT_TRUE(scannedObject(base, true).has_value());
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string dropped = base;
    dropped.erase(at, 1);
    expectAgreesWithTheParser(dropped, true);
    for (int byte = 0; byte < 256; ++byte) {
      std::string changed = base;
      changed[at] = static_cast<char>(byte);
      expectAgreesWithTheParser(changed, true);
      if (HasFatalFailure()) return;
    }
  }
}
