#pragma once

#include <QUrl>

namespace mp {

// The address names this computer: "localhost" or a loopback IP address.
bool isLoopbackHost(const QUrl& url);

}  // namespace mp
