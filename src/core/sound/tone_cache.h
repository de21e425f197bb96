#pragma once

#include <QString>

#include <stdexcept>

namespace mp {

// The tones folder could not be created or a tone file not written; the
// message is a sentence for the user.
class ToneCacheError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns a sound id into the file to play. Built-in tones are synthesised the
// first time they are needed and kept as "<id>.v1.wav" in the tones folder;
// a file that exists is used as it is.
class ToneCache {
 public:
  explicit ToneCache(QString folder);
  // "tones" in the application-support folder.
  static QString defaultFolder();

  const QString& folder() const { return _folder; }
  // Where the cached file of a built-in tone lives (whether or not it exists yet).
  QString toneFile(const QString& toneId) const;

  // The local file to play for `soundId`, or an empty string when nothing
  // plays ("none", or an id this version does not know — such an id never
  // becomes a file name). A custom sound plays only from an existing local
  // regular file named by an absolute path; otherwise the bell plays.
  // Throws ToneCacheError when the folder or a tone file cannot be written.
  QString fileFor(const QString& soundId);

 private:
  void writeTone(const QString& toneId, const QString& path);

  QString _folder;
};

}  // namespace mp
