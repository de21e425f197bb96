#pragma once

#include <QCoreApplication>
#include <QSize>
#include <memory>
#include <utility>

namespace mp::bench {

// A widget made from `args`, resized to `size`, shown, and through the events
// of its first show (its first refresh).
template <class Widget, class... Args>
std::unique_ptr<Widget> shown(QSize size, Args &&...args) {
  auto widget = std::make_unique<Widget>(std::forward<Args>(args)...);
  widget->resize(size);
  widget->show();
  QCoreApplication::processEvents();
  return widget;
}

}  // namespace mp::bench
