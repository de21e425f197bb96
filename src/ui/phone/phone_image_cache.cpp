#include "ui/phone/phone_image_cache.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>

namespace mp {

namespace {

// Larger files are no phone picture.
constexpr qint64 kPhoneFileMax = 32 * 1024 * 1024;

QString imageKey(const QString& file, int width) { return QString::number(width) + QLatin1Char('|') + file; }

// A JPEG ends with its end-of-image marker and a PNG with its IEND chunk; a
// cut-off file decodes to a picture padded with grey, which is no picture.
bool endsWhole(const QByteArray& bytes) {
  const QByteArray tail = bytes.right(16);
  if (bytes.startsWith("\xFF\xD8")) return tail.contains("\xFF\xD9");
  if (bytes.startsWith("\x89PNG")) return tail.contains("IEND");
  return true;
}

}  // namespace

PhoneImageCache::PhoneImageCache(QObject* parent) : QObject(parent) {
  // In KiB: about 48 MiB of decoded pictures.
  _images.setMaxCost(48 * 1024);
}

PhoneImageCache& PhoneImageCache::instance() {
  // Never destroyed: a worker may still post its result while the program ends.
  static auto* cache = new PhoneImageCache;
  return *cache;
}

std::optional<QImage> PhoneImageCache::cached(const QString& file, int width) const {
  if (const QImage* image = _images.object(imageKey(file, width))) return *image;
  return std::nullopt;
}

void PhoneImageCache::load(const QString& file, int width, QObject* context, std::function<void(const QImage&)> done) {
  const QString key = imageKey(file, width);
  if (const QImage* image = _images.object(key)) {
    done(*image);
    return;
  }
  auto& waiters = _waiting[key];
  waiters.append({context, std::move(done)});
  if (waiters.size() > 1) return;
  QThreadPool::globalInstance()->start([this, key, file, width] {
    const QImage image = decode(file, width);
    QMetaObject::invokeMethod(this, [this, key, image] { finished(key, image); }, Qt::QueuedConnection);
  });
}

void PhoneImageCache::finished(const QString& key, const QImage& image) {
  const auto cost = static_cast<qsizetype>(std::max<qint64>(1, image.sizeInBytes() / 1024));
  _images.insert(key, new QImage(image), cost);
  const QList<Waiter> waiters = _waiting.take(key);
  for (const Waiter& w : waiters)
    if (w.context) w.done(image);
}

void PhoneImageCache::forget(const QString& file) {
  const QString suffix = QLatin1Char('|') + file;
  const QList<QString> keys = _images.keys();
  for (const QString& key : keys)
    if (key.endsWith(suffix)) _images.remove(key);
}

QImage PhoneImageCache::decode(const QString& file, int width) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly) || in.size() > kPhoneFileMax) return {};
  QByteArray bytes = in.readAll();
  if (!endsWhole(bytes)) return {};
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels) return {};
  if (width > 0 && size.width() > width)
    reader.setScaledSize(QSize(width, std::max(1, qRound(double(size.height()) * width / size.width()))));
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

}  // namespace mp
