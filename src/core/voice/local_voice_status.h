#pragma once

namespace mp {

// The offline voice pack's state; held in memory only.
enum class LocalVoiceStatus { missing, downloading, unpacking, ready, failed };

}  // namespace mp
