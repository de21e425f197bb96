#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace mp {

// The pictures of phone notifications, decoded on a worker thread no wider
// than asked and kept by file and width, so a page of snapshots decodes each
// once and holds little memory. Pictures come from the phone: one that
// declares more than 40 megapixels is refused before decoding, and one whose
// file stops short of its format's end counts as damaged. UI thread only.
class PhoneImageCache final : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxPixels = 40'000'000;

  static PhoneImageCache& instance();

  // The decoded image (a null image when it could not be read), or none while
  // it has not been decoded yet.
  std::optional<QImage> cached(const QString& file, int width) const;
  // Decodes unless cached; `done` then runs on the UI thread while `context` lives.
  void load(const QString& file, int width, QObject* context, std::function<void(const QImage&)> done);
  // Forgets a file's images (it was deleted or replaced).
  void forget(const QString& file);

  // The worker's step: the picture no wider than `width`, or a null image.
  static QImage decode(const QString& file, int width);

 private:
  explicit PhoneImageCache(QObject* parent = nullptr);
  struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
  };
  void finished(const QString& key, const QImage& image);

  QCache<QString, QImage> _images;
  QHash<QString, QList<Waiter>> _waiting;
};

}  // namespace mp
