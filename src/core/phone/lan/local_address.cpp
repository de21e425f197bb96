/*
 * Sorts sender addresses into local and not local by their leading bits, with one IPv4 check
 * shared by plain and mapped addresses.
 */
#include "core/phone/lan/local_address.h"

namespace mp {

namespace {

bool isLocalIpv4(quint32 ip) {
  const quint32 a = ip >> 24;
  const quint32 b = (ip >> 16) & 0xff;
  if (a == 127) return true;                      // loopback
  if (a == 169 && b == 254) return true;          // link-local
  if (a == 10) return true;
  if (a == 172 && b >= 16 && b <= 31) return true;
  if (a == 192 && b == 168) return true;
  if (a == 100 && b >= 64 && b <= 127) return true;  // carrier-grade NAT
  return false;
}

}  // namespace

bool isLocalAddress(const QHostAddress& address) {
  if (address.isNull()) return false;
  if (address.protocol() == QAbstractSocket::IPv4Protocol) return isLocalIpv4(address.toIPv4Address());
  if (address.protocol() != QAbstractSocket::IPv6Protocol) return false;
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (mapped) return isLocalIpv4(v4);
  if (address.isLoopback() || address.isLinkLocal()) return true;
  const Q_IPV6ADDR bytes = address.toIPv6Address();
  // The mask ignores the lowest bit, so both fc and fd match.
  return (bytes[0] & 0xfe) == 0xfc;  // unique local fc00::/7
}

}  // namespace mp
