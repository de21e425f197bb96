// The entry read straight from its stored text is the entry fromJson reads,
// or nothing, leaving the text to fromJson.
#include "core/records/history_entry.h"

#include "core/json/json_read.h"

#include <gtest/gtest.h>

#include <string>

using namespace mp;

namespace {

// What fromJson gives for the text, as stored lists read it: nullopt when the
// text is not an object or the entry does not read.
std::optional<HistoryEntry> readByTree(const std::string& text) {
  const Json element = parseJson(text);
  if (!element.is_object()) return std::nullopt;
  try {
    return HistoryEntry::fromJson(element);
  } catch (const JsonFormatError&) {
    return std::nullopt;
  }
}

// Whenever the text reader gives an entry, fromJson gives the same one (an id
// made up for a text without one is random, so it is not compared).
void expectSameAsTheTree(const std::string& text) {
  const std::optional<HistoryEntry> direct = HistoryEntry::fromPlainText(text);
  if (!direct) return;
  std::optional<HistoryEntry> tree = readByTree(text);
  ASSERT_TRUE(tree) << text;
  if (!findField(parseJson(text), "id")) tree->id = direct->id;
  EXPECT_EQ(*direct, *tree) << text;
}

}  // namespace

TEST(HistoryEntryPlainText, CommonEntriesReadAsFromJson) {
  const struct {
    std::string text;
    bool direct;
  } cases[] = {
      {R"({"id":"h2","at":-1,"kind":"alert","title":"Dentist","detail":"10:00","ref":"r-2@1700000000000","device":"Laptop"})", true},
      {R"({"id":"h1","at":1700000000000,"kind":"done","title":"Buy milk"})", true},
      {"{\"id\":\"h3\",\"at\":5,\"title\":\"Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x8C\xB1\",\"device\":\"\"}", true},
      {R"({"kind":"done","title":"no id or time"})", true},
      {R"({"id":"h4","at":null,"kind":null,"title":"x","ref":null,"unknown":[1,{"deep":true}]})", false},
      {R"({"id":"h4","at":null,"kind":null,"title":"x","ref":null,"unknown":true,"other":7})", true},
      {R"({"id":"h5","title":"first","title":"last","at":1,"at":2})", true},
      {R"({"id":"h6","title":"dropped","title":null})", true},
      {R"({"id":"h7","at":8640000000000000,"title":"the last moment"})", true},
      {R"({})", true},
      // Left to fromJson, which reads or refuses them.
      {R"({"id":42,"title":true,"at":1500.9})", false},
      {R"({"id":"h8","at":8640000000000001})", false},
      {R"({"id":"h9","at":"yesterday"})", false},
      {R"({"id":"h10","ref":5})", false},
      {R"({"id":"h11","ref":false})", false},
      {R"({"id":"h12","title":"say \"hi\""})", false},
      {R"({"id":"h13","at":1e3})", false},
      {R"([])", false},
      {R"("text")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HistoryEntry::fromPlainText(c.text).has_value(), c.direct);
    expectSameAsTheTree(c.text);
  }
}

// Every text one byte away from a stored entry (each byte replaced by every
// other, or dropped) reads the same both ways, or is left to fromJson.
TEST(HistoryEntryPlainText, NeverDiffersFromFromJsonOnADamagedEntry) {
  const std::string base =
      "{\"id\":\"h\xC3\xA9\",\"at\":-17,\"kind\":\"done\",\"title\":\"T\",\"detail\":\"d\",\"ref\":\"r\",\"device\":\"L\",\"x\":null}";
  ASSERT_TRUE(HistoryEntry::fromPlainText(base));
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string dropped = base;
    dropped.erase(at, 1);
    expectSameAsTheTree(dropped);
    for (int byte = 0; byte < 256; ++byte) {
      std::string changed = base;
      changed[at] = static_cast<char>(byte);
      expectSameAsTheTree(changed);
      if (HasFatalFailure()) return;
    }
  }
}
