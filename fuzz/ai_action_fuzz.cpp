// Any assistant reply splits without throwing, and any text either reads as a
// time in range or as none.
#include "core/assistant/ai_action.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto [visible, actions] = mp::AiAction::split(text);
  if (visible.size() > text.size()) std::abort();
  if (const auto time = mp::readIsoTime(text); time && !mp::Time::msInRange(time->ms())) std::abort();
  return 0;
}
