/*
 * Passes process signals into the event loop through a pipe: the handler writes one byte, the
 * notifier wakes, and readPipe emits what it finds. The descriptors are global because a plain
 * signal handler is given no object to reach them through.
 */
#include "platform/session/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mp {

namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int number) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // Nothing else is safe here; a full pipe drops the byte, and one is enough.
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
  if (!_notifier) return;
  // The default actions come back before the pipe closes, so no handler writes to a closed
  // descriptor.
  for (int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

bool TerminationSignals::install() {
  if (_notifier) return true;
  // Non-blocking at both ends: the handler can't stall on a full pipe, and readPipe's loop ends
  // once it is empty.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "signals: no pipe: %s\n", std::strerror(errno));
    return false;
  }
  _notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
  return true;
}

void TerminationSignals::readPipe() {
  unsigned char byte = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) emit received(byte);
}

}  // namespace mp
