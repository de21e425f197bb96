/*
 * Keeps the mirrored notifications, newest first, and the paired phones in memory, and writes both
 * together as one document under one store key. `receive` reads the fields, writes the picture
 * file, then changes the list, prunes, saves, emits `changed` and calls onNewItem. Code that drops
 * an item also deletes its picture, so the folder follows the list. `load` has to finish before
 * anything saves, because a save replaces the whole document with what memory holds.
 */
#include "core/phone/phone_hub.h"

#include "core/json/json_values.h"
#include "core/json/stored_list.h"
#include "core/phone/phone_tokens.h"
#include "core/readout/spoken_words.h"
#include "core/store/durable_file.h"
#include "core/store/file_worker.h"
#include "core/store/store.h"
#include "core/time/clock.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

namespace mp {

namespace {

// A field as text (missing or null is empty, other values their text form), cut
// to `max` UTF-16 units without splitting a surrogate pair.
QString textField(const Json& data, const char* key, qsizetype max) {
  const auto it = data.find(key);
  return it == data.end() ? QString() : _leftWhole(jsonTextForm(*it), max);
}

// When the phone posted it: an integer in milliseconds, else `fallback`.
Time postedOf(const Json& data, Time fallback) {
  const auto it = data.find("posted");
  if (it == data.end() || !it->is_number_integer()) return fallback;
  // Unsigned values are compared before the conversion, since one beyond the signed 64-bit range
  // would otherwise turn negative. A fraction such as 1.5 is no integer and has already given the
  // fallback.
  if (it->is_number_unsigned()) {
    const auto ms = it->get<std::uint64_t>();
    return ms <= std::uint64_t(Time::kMaxMs) ? Time::fromMs(std::int64_t(ms)) : fallback;
  }
  const auto ms = it->get<std::int64_t>();
  return Time::msInRange(ms) ? Time::fromMs(ms) : fallback;
}

// The picture in "image": strict Base64 of a JPEG or a PNG; none otherwise.
std::optional<QByteArray> pictureOf(const Json& data) {
  const auto it = data.find("image");
  if (it == data.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  // One character outside the Base64 alphabet makes the whole picture invalid instead of yielding
  // partial bytes.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it->get_ref<const std::string&>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray& bytes = *decoded;
  // Only the leading signature is compared and the image is not decoded. Data that fails both
  // tests counts as no picture, and the notification is still stored.
  const bool jpeg = bytes.size() > 3 && bytes.startsWith("\xFF\xD8");
  const bool png = bytes.size() > 8 && bytes.startsWith("\x89PNG");
  if (!jpeg && !png) return std::nullopt;
  return bytes;
}

}  // namespace

PhoneHub::PhoneHub(std::shared_ptr<Store> store, QString dataFolder, QObject* parent)
    : QObject(parent), _store(std::move(store)), _dataFolder(std::move(dataFolder)) {}

QString PhoneHub::imageDir() const { return _dataFolder + QStringLiteral("/phone"); }

// Names are read back from the stored document, so they are tested before a file is opened or
// deleted. Two dots are refused anywhere, which also rules out a name like "a..b".
bool PhoneHub::_plainName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String(".."));
}

std::optional<QString> PhoneHub::imageFile(const PhoneItem& item) const {
  // A tampered document must not make a reader open a file outside the folder.
  if (!item.image || !_plainName(*item.image)) return std::nullopt;
  return imageDir() + QLatin1Char('/') + *item.image;
}

void PhoneHub::_deleteImage(const std::optional<QString>& name) const {
  if (!name || !_plainName(*name)) return;
  QFile::remove(imageDir() + QLatin1Char('/') + *name);
}

// Writes full snapshots of both lists, which is how a `lastSeen` set by `markSeen` reaches the
// store with the next change.
void PhoneHub::_save() {
  Json phones = Json::array();
  for (const PairedPhone& phone : _phones) phones.push_back(phone.toJson());
  Json doc = Json::object();
  doc["phones"] = std::move(phones);
  doc["items"] = jsonArrayOf(_items);
  _store->write(kStoreKey, std::move(doc));
}

QCoro::Task<> PhoneHub::load() {
  auto reading = _store->read(kStoreKey);
  const Json doc = co_await std::move(reading);
  // Cleared after the read has finished, so the stored lists replace the ones in memory and are
  // not added to them.
  _phones.clear();
  _items.clear();
  if (doc.is_object()) {
    if (const auto it = doc.find("phones"); it != doc.end())
      readStoredList<PairedPhone>(*it, "phone", [this](PairedPhone phone) { _phones.append(std::move(phone)); });
    if (const auto it = doc.find("items"); it != doc.end()) _items = readStoredRecords<PhoneItem>(*it, "phone");
  }
  // Pictures of expired items are deleted here although the document still lists those items; they
  // are pruned again on each load until something saves.
  prune(false);
}

QCoro::Task<> PhoneHub::_writeImage(QString name, QByteArray bytes) {
  const QString dir = imageDir();
  const QString path = dir + QLatin1Char('/') + name;
  // The job captures copies and not `this`, so it does not depend on the hub while it runs.
  auto writing = FileWorker::instance().run<void>([dir, path, bytes] {
    makeFolder(dir, 0700);
    try {
      writeFile(path, bytes, 0600, Flush::Later);
    } catch (...) {
      QFile::remove(path);  // no half-written picture left behind
      // Passed on so that the awaiting `receive` fails before it has changed the list.
      throw;
    }
  });
  co_await std::move(writing);
}

// The picture write is the only suspension, and it comes before any item is altered, so a failed
// write leaves the list, the old picture and the store as they were.
QCoro::Task<bool> PhoneHub::receive(Json data, std::optional<PairedPhone> phone, bool quiet) {
  if (!data.is_object()) co_return false;
  const QString key = textField(data, "key", 300);
  const QString title = textField(data, "title", 200);
  const QString text = textField(data, "text", 1000);
  if (title.isEmpty() && text.isEmpty()) co_return false;
  const Time received = now();
  const Time posted = postedOf(data, received);
  const std::optional<QByteArray> picture = pictureOf(data);

  // Held by handle across the picture write: a dismiss or prune meanwhile
  // must not leave it dangling.
  PhoneItemPtr existing;
  // Items without a key are never matched: each such notification becomes an item of its own.
  if (!key.isEmpty()) {
    const auto found = std::find_if(_items.cbegin(), _items.cend(), [&](const PhoneItemPtr& i) { return i->key == key; });
    if (found != _items.cend()) existing = *found;
  }
  // An update keeps the id, so an alert that refers to the item by id still finds it.
  const QString id = existing ? existing->id : _randomToken(9);

  std::optional<QString> newImage;
  QString newKind;
  if (picture) {
    newKind = textField(data, "imageKind", 300) == u"icon" ? QStringLiteral("icon") : QStringLiteral("picture");
    // An icon never replaces a picture.
    if (!(newKind == u"icon" && existing && existing->hasPicture())) {
      // The time gives a new picture its own name, so the old file stays intact until the item
      // points to the new one. The ending is ".jpg" for a PNG as well, so it does not tell the
      // format.
      newImage = id + QLatin1Char('_') + QString::number(now().ms()) + QStringLiteral(".jpg");
      auto writing = _writeImage(*newImage, *picture);
      QPointer<PhoneHub> self(this);
      co_await std::move(writing);
      if (!self) co_return false;
    }
  }

  // An existing item is changed in place and everyone holding its handle sees the new text. Its
  // `app` and `appName` stay as first received.
  PhoneItemPtr item = existing;
  if (!item) {
    item = std::make_shared<PhoneItem>();
    item->id = id;
    item->key = key;
    item->app = textField(data, "app", 120);
    item->appName = textField(data, "appName", 80);
  }
  item->title = title;
  item->text = text;
  item->sub = textField(data, "sub", 120);
  item->device = phone ? phone->name : textField(data, "device", 60);
  item->posted = posted;
  item->received = received;
  // Without a new picture the item keeps the one it had.
  if (newImage) {
    const std::optional<QString> before = item->image;
    item->image = newImage;
    item->imageKind = newKind;
    // Two pictures within one millisecond share a name: the new one stays.
    if (before != newImage) _deleteImage(before);
  }

  // Taking the item out and putting it in front keeps the list newest first after an update.
  if (existing) _items.removeAll(existing);
  _items.prepend(item);
  // Prunes without saving because the save and the signal follow at once.
  prune(false);
  _save();
  emit changed();
  if (!existing && !quiet && onNewItem) onNewItem(item);
  co_return true;
}

void PhoneHub::dismiss(const PhoneItemPtr& item, bool notify) {
  if (!item || !_items.contains(item)) return;
  const PhoneItemPtr held = item;  // the caller's handle may be the listed one
  // Unlisted before the callback runs, so a callback that dismisses the same item again returns at
  // the `contains` test.
  _items.removeAll(held);
  if (onItemRemoved) onItemRemoved(held);
  _deleteImage(held->image);
  _save();
  if (notify) emit changed();
}

void PhoneHub::removeByKey(const QString& key) {
  if (key.isEmpty()) return;
  // Collected first, because `dismiss` edits `_items` and must not do so while it is being
  // iterated. Three matches cause three saves but one signal.
  QList<PhoneItemPtr> matching;
  for (const PhoneItemPtr& item : std::as_const(_items))
    if (item->key == key) matching.append(item);
  if (matching.isEmpty()) return;
  for (const PhoneItemPtr& item : std::as_const(matching)) dismiss(item, false);
  emit changed();
}

void PhoneHub::clearAll() {
  for (const PhoneItemPtr& item : std::as_const(_items)) _deleteImage(item->image);
  _items.clear();
  _save();
  emit changed();
}

void PhoneHub::prune(bool save) {
  // The lower bound of one hour means that a keep time of 0 does not empty the list at once.
  const Time cutoff = now() - hours(std::max(1, _keepHours));
  QList<PhoneItemPtr> kept;
  bool removed = false;
  for (qsizetype i = 0; i < _items.size(); ++i) {
    const PhoneItemPtr& item = _items[i];
    // The limit goes by position in the old list: with 42 items, indexes 40 and 41 are dropped. An
    // item received exactly at the cutoff is kept.
    if (i >= kMaxItems || item->received < cutoff) {
      _deleteImage(item->image);
      removed = true;
    } else {
      kept.append(item);
    }
  }
  _items = std::move(kept);
  if (removed && save) {
    _save();
    emit changed();
  }
}

QList<PhoneItemPtr> PhoneHub::recent(std::optional<qsizetype> max) const {
  const Time cutoff = now() - hours(_keepHours);
  QList<PhoneItemPtr> out;
  for (const PhoneItemPtr& item : _items) {
    // Tested before appending, so a `max` of 0 gives an empty list.
    if (max && out.size() >= *max) break;
    if (item->received > cutoff) out.append(item);
  }
  return out;
}

void PhoneHub::addPhone(PairedPhone phone) {
  _phones.append(std::move(phone));
  _save();
  emit changed();
}

std::optional<PairedPhone> PhoneHub::phoneWithTokenHash(const QString& tokenHash) const {
  for (const PairedPhone& phone : _phones)
    if (phone.tokenHash == tokenHash) return phone;
  return std::nullopt;
}

void PhoneHub::markSeen(const QString& phoneId, Time at) {
  for (PairedPhone& phone : _phones) {
    if (phone.id != phoneId) continue;
    phone.lastSeen = at;
    return;
  }
}

void PhoneHub::removePhone(const QString& phoneId) {
  // Notifications the phone has already sent stay listed.
  _phones.removeIf([&](const PairedPhone& phone) { return phone.id == phoneId; });
  _save();
  emit changed();
}

}  // namespace mp
