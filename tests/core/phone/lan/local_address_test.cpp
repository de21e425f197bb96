/*
 * Checks which addresses count as local, and which addresses and subnets are picked from a
 * computer's network interfaces. One made-up machine feeds both selection tests, so its entries
 * are chosen to exercise the two sets of rules together.
 */
#include "core/phone/lan/lan_interfaces.h"
#include "core/phone/lan/local_address.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

TEST(IsLocalAddress, Table) {
  // Many rows sit on either side of a range's edge: 172.16 to 172.31 is local but 172.15 and
  // 172.32 are not, and 100.64 to 100.127 is local but 100.63 and 100.128 are not. An IPv4 address
  // mapped into IPv6 is judged by the IPv4 address inside it.
  const struct {
    const char* address;
    bool local;
  } cases[] = {
      {"127.0.0.1", true},        {"127.8.9.1", true},         {"::1", true},
      {"169.254.10.1", true},     {"fe80::1", true},           {"10.0.0.1", true},
      {"10.255.255.255", true},   {"172.16.0.1", true},        {"172.31.255.255", true},
      {"172.15.255.255", false},  {"172.32.0.1", false},       {"192.168.1.5", true},
      {"192.169.0.1", false},     {"100.64.0.1", true},        {"100.127.255.255", true},
      {"100.63.255.255", false},  {"100.128.0.1", false},      {"8.8.8.8", false},
      {"203.0.113.2", false},     {"fd12::1", true},           {"fc00::5", true},
      {"fe00::1", false},         {"2001:db8::1", false},      {"::ffff:192.168.1.5", true},
      {"::ffff:8.8.8.8", false},  {"::ffff:127.0.0.1", true},  {"0.0.0.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isLocalAddress(QHostAddress(QString::fromLatin1(c.address))), c.local) << c.address;
  // A default-built address is null, and must count as not local.
  EXPECT_FALSE(isLocalAddress(QHostAddress()));
}

QNetworkAddressEntry entry(const char* ip, int prefix) {
  QNetworkAddressEntry e;
  e.setIp(QHostAddress(QString::fromLatin1(ip)));
  e.setPrefixLength(prefix);
  return e;
}

// Only "lo" has the loopback flag set. The container and virtual machine adapters look like eth0
// except for their names, so the name is what rules them out.
QList<LanInterface> machine() {
  return {
      {QStringLiteral("lo"), true, {entry("127.0.0.1", 8), entry("::1", 128)}},
      {QStringLiteral("eth0"), false, {entry("10.1.2.3", 16), entry("fe80::1", 64), entry("fd12::7", 64)}},
      {QStringLiteral("docker0"), false, {entry("172.17.0.1", 16)}},
      {QStringLiteral("veth12ab"), false, {entry("172.18.0.1", 16)}},
      {QStringLiteral("virbr0"), false, {entry("192.168.122.1", 24)}},
      {QStringLiteral("br-4f2a"), false, {entry("172.19.0.1", 16)}},
      {QStringLiteral("VMware Network Adapter"), false, {entry("192.168.50.1", 24)}},
      {QStringLiteral("wlan0"), false, {entry("192.168.1.20", 24), entry("8.8.4.4", 24), entry("169.254.3.3", 16)}},
      {QStringLiteral("usb0"), false, {entry("192.168.1.77", 24)}},
  };
}

TEST(LocalAddresses, SkipsVirtualLoopbackAndLinkLocalAnd192First) {
  EXPECT_EQ(localAddresses(machine()),
            (QStringList{"192.168.1.20", "192.168.1.77", "10.1.2.3", "fd12::7"}));
  EXPECT_TRUE(localAddresses({}).isEmpty());
}

TEST(LocalSubnets, PrivateIpv4NetworksOnce) {
  const QList<LanSubnet> subnets = localSubnets(machine());
  QStringList texts;
  for (const LanSubnet& s : subnets) texts << s.text();
  EXPECT_EQ(texts, (QStringList{"10.1.0.0/16", "192.168.1.0/24"}));
}

}  // namespace
}  // namespace mp
