// The application library's entry, called once by the runner with the
// arguments, the desktop channels and the hidden host window.
#include "app_entry.h"

extern "C" __attribute__((visibility("default"))) void mirelPindleAppMain(const mp::AppLaunch* launch) {
  // The start-up wiring (state, services, root view) takes over from here; until
  // then the program keeps running without showing a window.
  (void)launch;
}
