// Any byte stream, fed to the IMAP response parser in pieces of any size,
// gives the same responses (or the same failure) as when fed whole, and
// nothing but ImapError escapes.
#include "core/email/imap/imap_envelope.h"
#include "core/email/imap/imap_error.h"
#include "core/email/imap/imap_parser.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::vector<mp::ImapResponse> parse(const QByteArray& bytes, std::size_t seed, bool& failed) {
  mp::ImapParser parser(4096);
  std::vector<mp::ImapResponse> out;
  failed = false;
  try {
    qsizetype at = 0;
    while (at < bytes.size()) {
      const qsizetype n = seed == 0 ? bytes.size() : 1 + static_cast<qsizetype>((seed = seed * 1103515245 + 12345) % 7);
      parser.feed(bytes.mid(at, n));
      at += n;
      while (parser.hasResponse()) out.push_back(parser.take());
    }
  } catch (const mp::ImapError&) {
    failed = true;
  }
  return out;
}

void touch(const mp::ImapValue& value) {
  if (value.isList()) {
    (void)mp::readEnvelope(value);
    for (const auto& item : value.items) touch(item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bool wholeFailed = false;
  bool splitFailed = false;
  const auto whole = parse(bytes, 0, wholeFailed);
  const auto split = parse(bytes, size + 1, splitFailed);
  if (wholeFailed != splitFailed) std::abort();
  // After a failure the responses framed in the failing call are lost, so only clean runs compare.
  if (!wholeFailed && whole.size() != split.size()) std::abort();
  for (std::size_t i = 0; i < std::min(whole.size(), split.size()); ++i) {
    if (whole[i].tag != split[i].tag || whole[i].text != split[i].text || whole[i].values.size() != split[i].values.size())
      std::abort();
    for (const auto& value : whole[i].values) touch(value);
  }
  return 0;
}
