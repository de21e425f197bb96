#pragma once

#include "core/ports/system_voice.h"

#include <QObject>
#include <QPointer>
#include <QVoice>

#include <optional>

class QTextToSpeech;

namespace mp {

// The system voice over Qt TextToSpeech (speech-dispatcher, espeak-ng). Text
// goes over as plain text; the pauses at read-out separators are waited here,
// between pieces, since the engine takes no markup.
class LinuxSystemVoice final : public QObject, public SystemVoice {
  Q_OBJECT

 public:
  explicit LinuxSystemVoice(QObject* parent = nullptr);
  ~LinuxSystemVoice() override;

  QCoro::Task<> speak(QString text, int pauseMs, std::optional<QString> voiceName, double rate,
                      double volume) override;
  QCoro::Task<> stop() override;
  QCoro::Task<QStringList> voices() override;

 private:
  QTextToSpeech* _engine();
  QCoro::Task<> _sayPiece(const QString& piece, quint64 generation);

  QTextToSpeech* _tts = nullptr;
  std::optional<QVoice> _defaultVoice;
  quint64 _generation = 0;
  bool _started = false;
};

}  // namespace mp
