#pragma once

#include <QString>

#include <stdexcept>

namespace mp {

// The assistant's failure: one plain sentence for the user, and nothing else
// in its text form.
class AiException : public std::runtime_error {
 public:
  explicit AiException(const QString& sentence) : std::runtime_error(sentence.toStdString()) {}
  QString sentence() const { return QString::fromUtf8(what()); }
};

}  // namespace mp
