#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

namespace mp::bench {

// Looks for a viewable window of a given title on an X display from inside the
// benchmark, and tells when it has drawn: starting a process for each look
// (xdotool) took a large share of two cores from the program being timed.
class ViewableWindowFinder {
 public:
  explicit ViewableWindowFinder(const QString& display);
  ~ViewableWindowFinder();
  ViewableWindowFinder(const ViewableWindowFinder&) = delete;
  ViewableWindowFinder& operator=(const ViewableWindowFinder&) = delete;

  bool connected() const;
  // A viewable window anywhere on the screen titled exactly `title`, or 0.
  xcb_window_t find(const QByteArray& title);
  // Whether `window` shows a drawn frame: a window mapped but not painted yet
  // holds nothing but black on the benchmark's screen (no compositor).
  bool drawn(xcb_window_t window);

 private:
  xcb_window_t search(xcb_window_t window, const QByteArray& title, int depth);
  QByteArray name(xcb_window_t window);

  xcb_connection_t* _connection = nullptr;
  xcb_window_t _root = 0;
  xcb_atom_t _netWmName = 0;
  xcb_atom_t _utf8 = 0;
};

}  // namespace mp::bench
