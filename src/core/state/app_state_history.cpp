#include "core/state/app_state.h"

#include "core/format/history_text.h"

#include <QSysInfo>

#include <algorithm>

namespace mp {

void AppState::log(const QString& kind, const QString& title, const LogOptions& options) {
  const QString cleanTitle = title.trimmed();
  const QString cleanDetail = options.detail.trimmed();
  if (cleanTitle.isEmpty() && cleanDetail.isEmpty()) return;

  const Time at = now();
  _data.history.prepend(std::make_shared<const HistoryEntry>(HistoryEntry{
      .id = newHistoryId(at),
      .at = at,
      .kind = kind,
      .title = cleanTitle,
      .detail = cleanDetail,
      .ref = options.ref,
      .device = deviceName(),
  }));
  if (_data.settings->historyKeepDays > 0) {
    // Beyond a million days nothing could be old enough; the bound keeps the sum in range.
    const Time cutoff = at - days(std::min<std::int64_t>(_data.settings->historyKeepDays, 1'000'000));
    _data.history.removeIf([&](const HistoryEntryPtr& e) { return e->at < cutoff; });
  }
  if (_data.history.size() > kHistoryLimit) _data.history.resize(kHistoryLimit);
  _saveHistory();
  if (options.notify) {
    _announce(Collection::history);
    return;
  }
  // A quiet entry is named by the operation's own emission; an operation that
  // emits nothing has it announced alone on the next turn of the event loop.
  if (!std::exchange(_historyUnannounced, true))
    QMetaObject::invokeMethod(
        this, [this] { if (_historyUnannounced) _announce(Collection::history); }, Qt::QueuedConnection);
}

void AppState::clearHistory() {
  _data.history.clear();
  _changed(Collection::history, false);
}

bool AppState::editDue(const QString& id) {
  const Time at = now();
  const auto last = _editLogged.constFind(id);
  if (last != _editLogged.cend() && *last > at - kEditLogEvery) return false;
  _editLogged.insert(id, at);
  return true;
}

QString AppState::hm(Time at) { return historyTime(at); }

const QString& AppState::deviceName() {
  static const QString name = QSysInfo::machineHostName();
  return name;
}

}  // namespace mp
