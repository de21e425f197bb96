#pragma once

#include <QWidget>

#include <utility>

namespace mp {

// A view that rebuilds itself from the state whenever something it reads
// changes. A notification only marks it dirty: one refresh follows on the next
// turn of the event loop however many notifications came (never inside the
// notification, whose sender may be one of the view's own buttons). A hidden
// view waits until it is shown.
class ReactiveView : public QWidget {
  Q_OBJECT

 public:
  explicit ReactiveView(QWidget* parent = nullptr);

  // Refreshes on every emission of `signal`; the view is the connection's
  // context, so nothing reaches it once it is gone.
  template <typename Sender, typename Signal>
  void watch(const Sender* sender, Signal signal) {
    connect(sender, signal, this, [this] { markDirty(); });
  }
  // Refreshes on the emissions for which `wanted(args…)` is true: a view skips
  // the collections it does not read.
  template <typename Sender, typename Signal, typename Filter>
  void watch(const Sender* sender, Signal signal, Filter wanted) {
    connect(sender, signal, this, [this, wanted = std::move(wanted)](auto&&... args) {
      if (wanted(std::forward<decltype(args)>(args)...)) markDirty();
    });
  }

  // Schedules one refresh (on the next turn, or when next shown).
  void markDirty();
  bool isDirty() const { return _dirty; }
  // Refreshes now if anything changed since the last refresh.
  void refreshIfDirty();

 protected:
  // Rebuilds the view from the state. Starts dirty, so the first show builds it.
  virtual void refresh() = 0;
  void showEvent(QShowEvent* event) override;

 private:
  void scheduled();

  bool _dirty = true;
  bool _scheduled = false;
};

}  // namespace mp
