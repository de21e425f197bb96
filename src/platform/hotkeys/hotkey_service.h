#pragma once

#include <QChar>

#include <functional>

namespace mp {

// System-wide hotkeys of Control + Alt + a letter.
class HotkeyService {
 public:
  using Handler = std::function<void()>;
  virtual ~HotkeyService() = default;
  // Registers Ctrl+Alt+`letter` ('A'…'Z'); returns its id. Throws with a
  // sentence naming the key when another program holds it or there is no desktop.
  virtual int add(QChar letter, Handler onPress) = 0;
  // Unregisters one; an unknown id is ignored.
  virtual void remove(int id) = 0;
  virtual void removeAll() = 0;
};

}  // namespace mp
