// Any secrets document is read without failing, and written back it keeps
// every value it read and every member it could not decode.
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fixed key, so that the corpus can hold values sealed under it.
  static const QByteArray key(mp::SecretboxProtector::kKeyBytes, 'k');
  mp::SecretboxProtector protector([](bool) { return std::optional<QByteArray>(key); });
  const mp::Json doc = mp::parseJson(std::string(reinterpret_cast<const char*>(data), size));
  const mp::Secrets::Loaded once = mp::Secrets::decode(doc, protector);
  const mp::Secrets::Loaded back = mp::Secrets::decode(mp::Secrets::encode(once, protector), protector);
  if (back.entries != once.entries) std::abort();
  if (mp::dumpCompact(back.undecodable) != mp::dumpCompact(once.undecodable)) std::abort();
  return 0;
}
