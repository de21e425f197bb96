/*
 * Lists this computer's network interfaces and draws from them the addresses and subnets to offer
 * to a phone. Both results skip virtual interfaces and use the same address filter, but only the
 * subnets are limited to IPv4 and freed of duplicates. The functions that are given a list work on
 * it alone, without asking the system.
 */
#include "core/phone/lan/lan_interfaces.h"

#include "core/phone/lan/local_address.h"

#include <QNetworkInterface>

namespace mp {

QString LanSubnet::text() const { return network.toString() + QLatin1Char('/') + QString::number(prefixLength); }

QList<LanInterface> systemInterfaces() {
  QList<LanInterface> out;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    out.append({.name = i.name(),
                .isLoopback = i.flags().testFlag(QNetworkInterface::IsLoopBack),
                .entries = i.addressEntries()});
  }
  return out;
}

bool isVirtualInterface(const LanInterface& interface) {
  if (interface.isLoopback) return true;
  // The name parts below are in lower case, so "vEthernet (WSL)" matches only after this.
  const QString name = interface.name.toLower();
  for (const char* part : {"vethernet", "virtual", "vmware", "loopback"})
    if (name.contains(QLatin1String(part))) return true;
  // These count only at the start of the name: "docker0" matches, a name with "br-" further in
  // does not.
  for (const char* prefix : {"docker", "veth", "virbr", "br-"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  return false;
}

namespace {
bool isOfferable(const QHostAddress& address) {
  return !address.isLoopback() && !address.isLinkLocal() && isLocalAddress(address);
}
}  // namespace

QStringList localAddresses(const QList<LanInterface>& interfaces) {
  // Two lists, joined at the end, keep the order found within each group.
  QStringList preferred;
  QStringList others;
  for (const LanInterface& interface : interfaces) {
    if (isVirtualInterface(interface)) continue;
    for (const QNetworkAddressEntry& entry : interface.entries) {
      const QHostAddress ip = entry.ip();
      if (!isOfferable(ip)) continue;
      const QString text = ip.toString();
      (text.startsWith(QLatin1String("192.168.")) ? preferred : others).append(text);
    }
  }
  return preferred + others;
}

QStringList localAddresses() { return localAddresses(systemInterfaces()); }

QList<LanSubnet> localSubnets(const QList<LanInterface>& interfaces) {
  QList<LanSubnet> out;
  for (const LanInterface& interface : interfaces) {
    if (isVirtualInterface(interface)) continue;
    for (const QNetworkAddressEntry& entry : interface.entries) {
      const QHostAddress ip = entry.ip();
      const int prefix = entry.prefixLength();
      // Qt reports an unknown prefix length as -1; that and 0 are skipped, as neither describes a
      // usable local network.
      if (ip.protocol() != QAbstractSocket::IPv4Protocol || !isOfferable(ip) || prefix < 1 || prefix > 32) continue;
      const quint32 mask = prefix == 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
      const LanSubnet subnet{QHostAddress(ip.toIPv4Address() & mask), prefix};
      // Two addresses on one network, such as cable and Wi-Fi, yield a single entry.
      if (!out.contains(subnet)) out.append(subnet);
    }
  }
  return out;
}

}  // namespace mp
