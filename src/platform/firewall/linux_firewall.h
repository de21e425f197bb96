#pragma once

#include "core/phone/lan/lan_interfaces.h"
#include "core/ports/firewall.h"
#include "core/ports/process_runner.h"

#include <QString>

#include <functional>

namespace mp {

// Where the firewall tools live; absolute paths.
struct FirewallTools {
  QString ufwConfig = QStringLiteral("/etc/ufw/ufw.conf");
  QString ufw = QStringLiteral("/usr/sbin/ufw");
  QString firewallCmd = QStringLiteral("/usr/bin/firewall-cmd");
  QString pkexec = QStringLiteral("/usr/bin/pkexec");
};

// The phone link's rules in ufw when it is enabled, else in firewalld when it
// runs; with neither, nothing blocks. The check runs unprivileged (an enabled
// ufw cannot be read that way, so it counts as not yet allowed); the fix runs
// each tool through pkexec with a fixed argument list.
class LinuxFirewall final : public Firewall {
 public:
  static constexpr int kTcpPort = 47821;
  static constexpr int kUdpPort = 47822;

  LinuxFirewall(ProcessRunner& runner, std::function<QList<LanSubnet>()> subnets, FirewallTools tools = {});

  QCoro::Task<bool> ruleExists() override;
  QCoro::Task<bool> allow() override;

 private:
  enum class Backend { none, ufw, firewalld };
  QCoro::Task<Backend> _backend();

  ProcessRunner& _runner;
  std::function<QList<LanSubnet>()> _subnets;
  FirewallTools _tools;
};

}  // namespace mp
