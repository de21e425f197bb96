#pragma once

#include "core/time/scheduler.h"
#include "core/time/time.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/devices/devices_page_snapshot.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace mp {

class Spinner;
class ThisDevicePanel;

// The main window's Devices section: the account's other devices with their
// state and the commands they take, this computer's name and switch, and the
// latest commands. While it is the section on screen it asks the account for
// the device list every 4 seconds. The window hands it that flag as the
// property "shown".
class DevicesPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit DevicesPage(PageContext context, QWidget* parent = nullptr);
  ~DevicesPage() override;

  // Whether the Devices section is the one on screen: starts or stops the refresh.
  void setShown(bool shown);
  bool shown() const { return _shown; }
  bool refreshing() const { return _tick.isActive(); }
  const DevicesPageSnapshot& snapshot() const { return _snapshot; }

 protected:
  void refresh() override;
  bool event(QEvent* event) override;

 private:
  void sync();
  void resumed();
  std::optional<RemoteDevice> deviceById(const QString& id) const;
  QCoro::Task<> send(RemoteDevice device, QString action, std::optional<Time> at, QString text);
  QCoro::Task<> confirmThenSend(RemoteDevice device, QString action);
  QCoro::Task<> message(RemoteDevice device);
  QCoro::Task<> schedule(RemoteDevice device);
  QCoro::Task<> rename();
  // Runs one of the above for the device with `id`, if it is still listed.
  void forDevice(const QString& id, QCoro::Task<> (DevicesPage::*step)(RemoteDevice));

  PageContext _context;
  bool _shown = false;
  Timer _tick;
  QHash<QString, QString> _inFlight;
  DevicesPageSnapshot _snapshot;

  QScrollArea* _scroll = nullptr;
  QWidget* _signIn = nullptr;
  Spinner* _spinner = nullptr;
  QLabel* _error = nullptr;
  QWidget* _noOthers = nullptr;
  QLabel* _noOthersText = nullptr;
  QWidget* _cardsBox = nullptr;
  std::unique_ptr<KeyedChildren> _cards;
  ThisDevicePanel* _thisDevice = nullptr;
  QWidget* _lately = nullptr;
  QWidget* _recentBox = nullptr;
  std::unique_ptr<KeyedChildren> _recent;
};

}  // namespace mp
