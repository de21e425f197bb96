#include "runner/command_line.h"

#include <QStringDecoder>

namespace mp::runner {

QString argumentFromUtf8(QByteArrayView bytes) {
  // A leading byte-order mark is part of the argument, not a marker to drop.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return {};
  if (text.size() > kMaxArgumentUnits) {
    text.truncate(kMaxArgumentUnits);
    if (text.back().isHighSurrogate()) return {};
  }
  return text;
}

QStringList commandLineArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(argumentFromUtf8(QByteArrayView(argv[i])));
  return arguments;
}

}  // namespace mp::runner
