#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace mp {

// An object whose listeners are told, synchronously, after it changed.
class ChangeNotifier {
 public:
  using ListenerId = std::uint64_t;

  ListenerId addListener(std::function<void()> listener) {
    _listeners.emplace(_nextId, std::move(listener));
    return _nextId++;
  }
  void removeListener(ListenerId id) { _listeners.erase(id); }

 protected:
  ~ChangeNotifier() = default;

  // A listener may add or remove listeners while it is being told.
  void notifyListeners() {
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners)
      if (_listeners.contains(id)) listener();
  }

 private:
  std::map<ListenerId, std::function<void()>> _listeners;
  ListenerId _nextId = 1;
};

}  // namespace mp
