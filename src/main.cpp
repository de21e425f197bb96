// The application library's entry, called once by the runner with the
// arguments, the desktop channels and the hidden host window.
#include "app/application.h"
#include "app_entry.h"

extern "C" __attribute__((visibility("default"))) void mirelPindleAppMain(const mp::AppLaunch* launch) {
  if (launch) mp::startApplication(*launch);
}
