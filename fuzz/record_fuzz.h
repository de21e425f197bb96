#pragma once

// The checks every stored record's reader must pass on any input: reading
// never fails but with JsonFormatError, and a record once read is written,
// read back and written again to the same text, by both writers.
#include "core/json/compact_json_writer.h"
#include "core/json/json.h"
#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "fixed_clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace mp::fuzz {

// The record's compact text, which both writers must give alike: sync digests
// the one written straight from the fields.
template <class R>
std::string compactTextOf(const R& record) {
  const std::string tree = dumpCompact(record.toJson());
  std::string direct;
  CompactJsonWriter writer(direct);
  writeJsonObject(writer, record);
  if (direct != tree) std::abort();
  return tree;
}

// A record read straight from its text (R::fromPlainText) is the one fromJson
// reads from the parsed text, or there is none.
template <class R>
void checkPlainTextReader(const std::string& text, const Json& doc) {
  if constexpr (requires(std::string_view t) { R::fromPlainText(t); }) {
    installFixedClock();  // a time left out reads as now, the same both ways
    std::optional<R> direct = R::fromPlainText(text);
    if (!direct) return;
    if (!doc.is_object()) std::abort();
    R tree = [&] {
      try {
        return R::fromJson(doc);
      } catch (const JsonFormatError&) {
        std::abort();
      }
    }();
    // An id made up for a record stored without one is random.
    if (!findField(doc, "id")) direct->id = tree.id;
    if (compactTextOf(*direct) != compactTextOf(tree) || !(*direct == tree)) std::abort();
  }
}

template <class R>
int checkRecordReader(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Json doc = parseJson(text);
  checkPlainTextReader<R>(text, doc);
  if (!doc.is_object()) return 0;
  std::string once;
  try {
    once = compactTextOf(R::fromJson(doc));
  } catch (const JsonFormatError&) {
    return 0;
  }
  const R back = R::fromJson(parseJson(once));  // what it wrote, it reads
  if (compactTextOf(back) != once) std::abort();
  return 0;
}

}  // namespace mp::fuzz
