#pragma once

#include "core/json/json.h"
#include "core/phone/paired_phone.h"
#include "core/phone/phone_item.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mp {

class Store;

// The notifications mirrored from the user's phone, their pictures, and the
// phones paired over the local network. Both roads (the local-network receiver
// and the feed through the account server) end in `receive`. The hub stores
// and tells its listeners; raising alerts, history and read-outs is left to
// the callbacks the start-up wiring installs. All calls come on the UI thread.
class PhoneHub : public QObject {
  Q_OBJECT

 public:
  static inline const QString kStoreKey = QStringLiteral("phone");
  static constexpr qsizetype kMaxItems = 40;
  static constexpr int kDefaultKeepHours = 24;

  using ItemCallback = std::function<void(const PhoneItemPtr&)>;

  // Pictures live in the folder "phone" inside `dataFolder`.
  PhoneHub(std::shared_ptr<Store> store, QString dataFolder, QObject* parent = nullptr);

  // Newest first; at most 40 after every prune.
  const QList<PhoneItemPtr>& items() const { return _items; }
  // In pairing order.
  const QList<PairedPhone>& phones() const { return _phones; }
  int keepHours() const { return _keepHours; }
  void setKeepHours(int hours) { _keepHours = hours; }

  // Called once per new item that is not quiet, after it was stored and
  // listeners were told.
  ItemCallback onNewItem;
  // Called once per item that `dismiss` or `removeByKey` removes, before its
  // picture is deleted; never on prune or clearAll.
  ItemCallback onItemRemoved;

  // Reads the stored document and prunes without saving; notifies nobody.
  QCoro::Task<> load();

  // Stores one notification (the keys "key", "app", "appName", "title",
  // "text", "sub", "device", "posted", "image", "imageKind", all optional);
  // `phone` is the paired phone that sent it, none through the account server.
  // Gives false, changing nothing, when it has neither title nor text. Throws,
  // changing nothing, when its picture cannot be written.
  QCoro::Task<bool> receive(Json data, std::optional<PairedPhone> phone = std::nullopt, bool quiet = false);
  // Removes the item when it is listed.
  void dismiss(const PhoneItemPtr& item, bool notify = true);
  // The phone withdrew the notification: removes every item with that key.
  void removeByKey(const QString& key);
  // Removes every item, without onItemRemoved.
  void clearAll();
  // Drops items past the 40th and those received more than max(1, keepHours)
  // hours ago, with their pictures.
  void prune(bool save = true);
  // The items received within the last keepHours hours, newest first.
  QList<PhoneItemPtr> recent(std::optional<qsizetype> max = std::nullopt) const;

  // The folder of the pictures.
  QString imageDir() const;
  // The item's picture file; none when it has none or its name would leave the folder.
  std::optional<QString> imageFile(const PhoneItem& item) const;

  // Paired phones, for the local-network receiver.
  // Appends a newly paired phone, saves and notifies.
  void addPhone(PairedPhone phone);
  // The first paired phone whose token digest is `tokenHash`.
  std::optional<PairedPhone> phoneWithTokenHash(const QString& tokenHash) const;
  // Records an authorised request; kept in memory until the next save, no notification.
  void markSeen(const QString& phoneId, Time at);
  // Forgets every paired phone with that id, saves and notifies.
  void removePhone(const QString& phoneId);

 signals:
  // After every change listeners may show.
  void changed();

 private:
  void _save();
  void _deleteImage(const std::optional<QString>& name) const;
  // A name that stays inside the phone folder.
  static bool _plainName(const QString& name);
  QCoro::Task<> _writeImage(QString name, QByteArray bytes);

  std::shared_ptr<Store> _store;
  QString _dataFolder;
  QList<PhoneItemPtr> _items;
  QList<PairedPhone> _phones;
  int _keepHours = kDefaultKeepHours;
};

}  // namespace mp
