#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace mp {

// The desktop's own text-to-speech: the voice of last resort.
class SystemVoice {
 public:
  virtual ~SystemVoice() = default;
  // Speaks `text`, pausing `pauseMs` at every read-out separator. Ends when
  // spoken, stopped or after at most 600 s; never throws.
  virtual QCoro::Task<> speak(QString text, int pauseMs, std::optional<QString> voiceName, double rate,
                              double volume) = 0;
  // Ends the speech in progress at once; never throws.
  virtual QCoro::Task<> stop() = 0;
  // The installed voice names, each once.
  virtual QCoro::Task<QStringList> voices() = 0;
};

}  // namespace mp
