#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

namespace mp::bench {

// Looks for a viewable window of a given title on an X display from inside the
// benchmark: starting a process for each look (xdotool) took a large share of
// two cores from the program being timed.
class ViewableWindowFinder {
 public:
  explicit ViewableWindowFinder(const QString& display);
  ~ViewableWindowFinder();
  ViewableWindowFinder(const ViewableWindowFinder&) = delete;
  ViewableWindowFinder& operator=(const ViewableWindowFinder&) = delete;

  bool connected() const;
  // Whether a viewable window anywhere on the screen is titled exactly `title`.
  bool found(const QByteArray& title);

 private:
  bool search(xcb_window_t window, const QByteArray& title, int depth);
  QByteArray name(xcb_window_t window);

  xcb_connection_t* _connection = nullptr;
  xcb_window_t _root = 0;
  xcb_atom_t _netWmName = 0;
  xcb_atom_t _utf8 = 0;
};

}  // namespace mp::bench
