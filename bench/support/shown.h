#pragma once

#include <QCoreApplication>
#include <QSize>

#include <benchmark/benchmark.h>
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

// Times each widget `show()` returns to its first frame, grabbed; the widget
// goes between runs, off the clock.
template <class Show>
void timeFirstFrames(benchmark::State& run, Show show) {
  for (auto _ : run) {
    auto widget = show();
    benchmark::DoNotOptimize(widget->grab());
    run.PauseTiming();
    widget.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}

}  // namespace mp::bench
