#pragma once

#include <QHostAddress>

namespace mp {

// Whether a sender may use the phone link: loopback, link-local and the private
// ranges (10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7); an IPv4-mapped IPv6
// address is judged as its IPv4 address.
bool isLocalAddress(const QHostAddress& address);

}  // namespace mp
