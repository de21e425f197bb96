#pragma once

#include "core/time/time.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mp {

// Words heard so far in the current phrase; final at the end of the phrase.
struct RecognitionResult {
  QString words;
  bool final = false;
};

struct RecognitionError {
  QString message;
  // A permanent error ends listening; a passing one only reports.
  bool permanent = false;
};

// One language the recogniser understands.
struct RecognitionLocale {
  QString id;    // "en-US"
  QString name;  // "English (United States)"
  bool operator==(const RecognitionLocale&) const = default;
};

// How one listen request behaves. Always dictation with partial results.
struct ListenOptions {
  bool autoPunctuation = true;
  // Absent: the recogniser's default language.
  std::optional<QString> locale;
  // Listening ends after this long without speech …
  Duration pauseFor = seconds(4);
  // … and at the latest after this long.
  Duration listenFor = seconds(120);
  bool onDeviceOnly = false;
  bool cancelOnError = false;
};

// The desktop's speech recogniser. Its reports arrive unasked on the UI thread:
// errors and statuses ("listening", "notListening", "done") through the
// handlers given to initialise, results and sound levels through those of the
// current listen request.
class Recogniser {
 public:
  using ErrorHandler = std::function<void(const RecognitionError&)>;
  using StatusHandler = std::function<void(const QString&)>;
  using ResultHandler = std::function<void(const RecognitionResult&)>;
  // 0.0 (silence) … 1.0.
  using LevelHandler = std::function<void(double)>;

  virtual ~Recogniser() = default;
  // Whether recognition is available; may throw with the reason it failed.
  virtual QCoro::Task<bool> initialise(ErrorHandler onError, StatusHandler onStatus) = 0;
  // Starts one listen request, replacing a running one; throws when it cannot
  // start (no microphone, say).
  virtual QCoro::Task<> listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) = 0;
  // Ends the current listen request; safe to call when not listening.
  virtual QCoro::Task<> stop() = 0;
  // The installed languages; may throw.
  virtual QCoro::Task<QList<RecognitionLocale>> locales() = 0;
};

}  // namespace mp
