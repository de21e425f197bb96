#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mp {

// Texts that repeat over thousands of stored records (kinds, device and list
// names, tags): the records read on one thread share one copy of each of the
// last few seen, instead of each holding its own.
class RepeatedTexts {
 public:
  QString get(std::string_view utf8) {
    for (const auto& [bytes, text] : _seen)
      if (bytes == utf8) return text;
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (_seen.size() == kKept) _seen.erase(_seen.begin());
    _seen.emplace_back(std::string(utf8), text);
    return text;
  }

 private:
  static constexpr std::size_t kKept = 8;
  std::vector<std::pair<std::string, QString>> _seen;
};

}  // namespace mp
