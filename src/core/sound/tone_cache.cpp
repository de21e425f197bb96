#include "core/sound/tone_cache.h"

#include "core/sound/tone_library.h"
#include "core/sound/tone_synth.h"
#include "core/sound/wav_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace mp {

ToneCache::ToneCache(QString folder) : _folder(std::move(folder)) {}

QString ToneCache::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/tones");
}

QString ToneCache::toneFile(const QString& toneId) const {
  return _folder + QLatin1Char('/') + toneId + QStringLiteral(".v1.wav");
}

QString ToneCache::fileFor(const QString& soundId) {
  QString toneId = soundId;
  if (ToneLibrary::isCustom(soundId)) {
    const QFileInfo custom(soundId.mid(ToneLibrary::kCustomPrefix.size()));
    if (custom.isAbsolute() && custom.isFile()) return custom.absoluteFilePath();
    toneId = ToneLibrary::kBell;
  }
  // Only the fixed ids of the library become file names: an id from a synced
  // profile can never point outside the folder.
  if (toneId == ToneLibrary::kNone || !ToneLibrary::find(toneId)) return {};

  const QString path = toneFile(toneId);
  if (QFileInfo(path).isFile()) return path;
  if (!QDir().mkpath(_folder))
    throw ToneCacheError(QStringLiteral("Could not create the folder %1.").arg(_folder).toStdString());
  writeTone(toneId, path);
  return path;
}

void ToneCache::writeTone(const QString& toneId, const QString& path) {
  const std::vector<double> samples = renderTone(toneId);
  const QByteArray wav = encodeWav(samples, kToneSampleRate);
  // Written beside and renamed into place, so a cut-off write never leaves a
  // short file that would be used forever.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit())
    throw ToneCacheError(
        QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace mp
