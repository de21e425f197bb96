#pragma once

#include <QMetaType>
#include <QString>

namespace mp {

// One synthesis request, copied whole to the voice worker thread.
struct VoiceJob {
  QString packDir;
  QString modelFile;
  QString lexicon;  // a file name in the pack folder
  QString text;
  int speakerId = 3;
  int threads = 1;
  double speed = 1.0;
};

}  // namespace mp

Q_DECLARE_METATYPE(mp::VoiceJob)
