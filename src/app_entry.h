#pragma once

// What the runner hands the application library (data/app.so) at start.

#include <QStringList>

class QWidget;

namespace mp {

class ChannelRegistry;

struct AppLaunch {
  // The command-line arguments after the program's name, each decoded strictly
  // as UTF-8 (an invalid one is "" in its place).
  QStringList arguments;
  // The desktop channels; lives until the event loop ends.
  ChannelRegistry* channels = nullptr;
  // The hidden top-level window titled "Mirel Pindle". Its layout takes the
  // root view; the application shows, hides, moves and sizes it. Deleting it
  // ends the event loop.
  QWidget* window = nullptr;
};

using AppEntry = void (*)(const AppLaunch* launch);

}  // namespace mp

// The exported entry of the application library; `launch` is valid during the call only.
#define MP_APP_ENTRY_SYMBOL "mirelPindleAppMain"
extern "C" void mirelPindleAppMain(const mp::AppLaunch* launch);
