#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <QStringList>

namespace mp {

// One network interface as the phone link sees it.
struct LanInterface {
  QString name;
  bool isLoopback = false;
  QList<QNetworkAddressEntry> entries;
};

// One IPv4 network this computer sits on: its network address and prefix length.
struct LanSubnet {
  QHostAddress network;
  int prefixLength = 0;
  // "192.168.1.0/24".
  QString text() const;
  friend bool operator==(const LanSubnet&, const LanSubnet&) = default;
};

// The computer's interfaces now (empty on any failure).
QList<LanInterface> systemInterfaces();

// Interfaces a phone cannot be behind: the loopback and the virtual ones of
// containers, VMs and bridges.
bool isVirtualInterface(const LanInterface& interface);

// This computer's private-network addresses as texts, those in 192.168/16 first,
// otherwise in the order found; never loopback or link-local.
QStringList localAddresses(const QList<LanInterface>& interfaces);
QStringList localAddresses();

// The private IPv4 networks of the same interfaces, each once, in the order found.
QList<LanSubnet> localSubnets(const QList<LanInterface>& interfaces);

}  // namespace mp
