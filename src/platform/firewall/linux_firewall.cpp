/*
 * Finds the firewall in charge and opens the phone link's TCP and UDP ports to the local subnets.
 * Both public calls ask _backend() first, which prefers an enabled ufw over a running firewalld;
 * with neither, they report success. ruleExists() only reads, while allow() builds the command
 * lines and runs them one after another through pkexec.
 */
#include "platform/firewall/linux_firewall.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mp {

namespace {

const QString kTcpRuleName = QStringLiteral("Mirel Pindle phone link (TCP)");
const QString kUdpRuleName = QStringLiteral("Mirel Pindle phone link (UDP)");

bool ufwEnabled(const FirewallTools& tools) {
  // A configuration file without an executable ufw does not count as enabled.
  if (!QFileInfo(tools.ufw).isExecutable()) return false;
  QFile config(tools.ufwConfig);
  if (!config.open(QIODevice::ReadOnly)) return false;
  // Matches ENABLED=yes and enabled = "yes" on a line of their own, but not #ENABLED=yes, as only
  // spaces may come before the key.
  static const QRegularExpression enabled(QStringLiteral("^\\s*ENABLED\\s*=\\s*\"?yes\"?\\s*$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  return enabled.match(QString::fromUtf8(config.readAll())).hasMatch();
}

// A firewalld rich rule for one subnet and port.
QString richRule(const LanSubnet& subnet, int port, const char* protocol) {
  // ruleExists() searches firewalld's listing for the end of this text, from "port port=" on, so
  // both must change together.
  return QStringLiteral("rule family=\"ipv4\" source address=\"%1\" port port=\"%2\" protocol=\"%3\" accept")
      .arg(subnet.text())
      .arg(port)
      .arg(QLatin1String(protocol));
}

}  // namespace

LinuxFirewall::LinuxFirewall(ProcessRunner& runner, std::function<QList<LanSubnet>()> subnets, FirewallTools tools)
    : _runner(runner), _subnets(std::move(subnets)), _tools(std::move(tools)) {}

QCoro::Task<LinuxFirewall::Backend> LinuxFirewall::_backend() {
  if (ufwEnabled(_tools)) co_return Backend::ufw;
  auto task = _runner.run(_tools.firewallCmd, {QStringLiteral("--state")});
  const ProcessResult state = co_await std::move(task);
  if (state.started && state.exitCode == 0 && state.output.trimmed() == "running") co_return Backend::firewalld;
  co_return Backend::none;
}

QCoro::Task<bool> LinuxFirewall::ruleExists() {
  auto backendTask = _backend();
  const Backend backend = co_await std::move(backendTask);
  if (backend == Backend::none) co_return true;
  if (backend == Backend::ufw) co_return false;
  auto task = _runner.run(_tools.firewallCmd, {QStringLiteral("--list-rich-rules")});
  const ProcessResult rules = co_await std::move(task);
  if (!rules.started || rules.exitCode != 0) co_return false;
  // Looks for the TCP port alone, whatever the source subnet is.
  const QString marker = QStringLiteral("port port=\"%1\" protocol=\"tcp\" accept").arg(kTcpPort);
  co_return QString::fromUtf8(rules.output).contains(marker);
}

QCoro::Task<bool> LinuxFirewall::allow() {
  auto backendTask = _backend();
  const Backend backend = co_await std::move(backendTask);
  if (backend == Backend::none) co_return true;
  const QList<LanSubnet> subnets = _subnets();
  // Without a subnet there is no source to limit a rule to, so nothing is opened and the call
  // fails.
  if (subnets.isEmpty()) co_return false;
  // Each entry is one pkexec run. For two subnets ufw needs four, one per port and subnet, while
  // firewalld needs two, each carrying all four rules.
  QList<QStringList> runs;
  if (backend == Backend::ufw) {
    // ufw skips a rule it already has, so running again adds nothing twice.
    for (const auto& [port, protocol, name] : {std::tuple{kTcpPort, "tcp", kTcpRuleName}, {kUdpPort, "udp", kUdpRuleName}})
      for (const LanSubnet& subnet : subnets)
        runs.append({_tools.ufw, QStringLiteral("allow"), QStringLiteral("proto"), QLatin1String(protocol),
                     QStringLiteral("from"), subnet.text(), QStringLiteral("to"), QStringLiteral("any"),
                     QStringLiteral("port"), QString::number(port), QStringLiteral("comment"), name});
  } else {
    QStringList rules;
    for (const LanSubnet& subnet : subnets) {
      rules << QStringLiteral("--add-rich-rule=") + richRule(subnet, kTcpPort, "tcp");
      rules << QStringLiteral("--add-rich-rule=") + richRule(subnet, kUdpPort, "udp");
    }
    // Now and after the next reload or restart.
    runs.append(QStringList{_tools.firewallCmd} + rules);
    runs.append(QStringList{_tools.firewallCmd, QStringLiteral("--permanent")} + rules);
  }
  for (const QStringList& arguments : runs) {
    auto task = _runner.run(_tools.pkexec, arguments);
    const ProcessResult result = co_await std::move(task);
    // A declined authorisation also ends here, as pkexec then exits with a non-zero code. Rules
    // added by earlier runs stay in place.
    if (!result.started || result.exitCode != 0) co_return false;
  }
  co_return true;
}

}  // namespace mp
