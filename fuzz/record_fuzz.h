#pragma once

// The checks every stored record's reader must pass on any input: reading
// never fails but with JsonFormatError, and a record once read is written,
// read back and written again to the same text, by both writers.
#include "core/json/compact_json_writer.h"
#include "core/json/json.h"
#include "core/json/json_write.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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

template <class R>
int checkRecordReader(const std::uint8_t* data, std::size_t size) {
  const Json doc = parseJson(std::string(reinterpret_cast<const char*>(data), size));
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
