/*
 * Pins down the commands LinuxFirewall runs to check and open the phone link's ports, with ufw,
 * with firewalld and with neither. The fixture puts the ufw files in a temporary directory, and
 * FakeProcessRunner answers from a table and records each command, so the firewall of the machine
 * is left alone. Most tests then compare the recorded commands or their number. The last test uses
 * the real LinuxProcessRunner to check how it starts programs and that a fix needing elevation
 * fails.
 */
#include "platform/firewall/linux_firewall.h"
#include "platform/process/linux_process_runner.h"

#include "support/await.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace mp {
namespace {

// Records every run and answers from a table keyed by the program and its first argument.
class FakeProcessRunner final : public ProcessRunner {
 public:
  QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override {
    runs.append(QStringList{program} + arguments);
    // Only the first argument counts, so "/usr/bin/pkexec /usr/bin/firewall-cmd" answers every
    // elevated firewall-cmd call, whatever follows. The run is recorded before this lookup, so
    // commands without an answer are listed too.
    const auto it = answers.find(program + QLatin1Char(' ') + arguments.value(0));
    ProcessResult answer = it == answers.end() ? fallback : it->second;  // a copy: co_return moves an lvalue
    co_return answer;
  }
  std::map<QString, ProcessResult> answers;
  // A command missing from the table behaves like a program that could not be started, unless a
  // test changes this.
  ProcessResult fallback{.started = false};
  QList<QStringList> runs;
};

class LinuxFirewallTest : public ::testing::Test {
 protected:
  // Creates ufw as an empty executable file but no ufw.conf; a test that wants ufw to be
  // configured calls ufwConfig().
  void SetUp() override {
    tools = {.ufwConfig = dir.filePath("ufw.conf"),
             .ufw = dir.filePath("ufw"),
             .firewallCmd = "/usr/bin/firewall-cmd",
             .pkexec = "/usr/bin/pkexec"};
    QFile ufw(tools.ufw);
    ASSERT_TRUE(ufw.open(QIODevice::WriteOnly));
    ufw.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void ufwConfig(const QByteArray& text) {
    // The file is closed, and its text written out, when f leaves scope, before the firewall reads
    // it.
    QFile f(tools.ufwConfig);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void firewalld(const QByteArray& richRules) {
    runner.answers["/usr/bin/firewall-cmd --state"] = {true, 0, "running\n"};
    runner.answers["/usr/bin/firewall-cmd --list-rich-rules"] = {true, 0, richRules};
  }
  // Each call builds a new LinuxFirewall, so nothing is remembered between ruleExists() and
  // allow(). The subnets are read when the callback runs, which lets a test change them first.
  LinuxFirewall firewall() {
    return LinuxFirewall(runner, [this] { return subnets; }, tools);
  }

  QTemporaryDir dir;
  FirewallTools tools;
  FakeProcessRunner runner;
  QList<LanSubnet> subnets{{QHostAddress("192.168.1.0"), 24}, {QHostAddress("10.1.0.0"), 16}};
};

TEST_F(LinuxFirewallTest, EnabledUfwCountsAsNotAllowedAndGetsTwoCommentedRulesPerSubnet) {
  ufwConfig("# ufw\nENABLED=yes\nLOGLEVEL=low\n");
  runner.fallback = {true, 0, {}};
  EXPECT_FALSE(test::await(firewall().ruleExists()));
  // The answer is reached without running a command, so ufw's actual rules are not consulted.
  EXPECT_TRUE(runner.runs.isEmpty());

  EXPECT_TRUE(test::await(firewall().allow()));
  const QString ufw = tools.ufw;
  const QString tcp = "Mirel Pindle phone link (TCP)";
  const QString udp = "Mirel Pindle phone link (UDP)";
  EXPECT_EQ(runner.runs,
            (QList<QStringList>{
                {"/usr/bin/pkexec", ufw, "allow", "proto", "tcp", "from", "192.168.1.0/24", "to", "any", "port", "47821", "comment", tcp},
                {"/usr/bin/pkexec", ufw, "allow", "proto", "tcp", "from", "10.1.0.0/16", "to", "any", "port", "47821", "comment", tcp},
                {"/usr/bin/pkexec", ufw, "allow", "proto", "udp", "from", "192.168.1.0/24", "to", "any", "port", "47822", "comment", udp},
                {"/usr/bin/pkexec", ufw, "allow", "proto", "udp", "from", "10.1.0.0/16", "to", "any", "port", "47822", "comment", udp},
            }));
}

TEST_F(LinuxFirewallTest, RunningFirewalldIsCheckedForTheTcpRuleAndGetsRulesNowAndPermanently) {
  ufwConfig("ENABLED=no\n");
  // The TCP rule decides: a UDP rule alone is not enough. The first row has a rule for only one of
  // the two subnets and still counts as allowed.
  const struct {
    QByteArray rules;
    bool allowed;
  } checks[] = {
      {"rule family=\"ipv4\" source address=\"192.168.1.0/24\" port port=\"47821\" protocol=\"tcp\" accept\n", true},
      {"rule family=\"ipv4\" source address=\"192.168.1.0/24\" port port=\"47822\" protocol=\"udp\" accept\n", false},
      {"", false},
  };
  for (const auto& c : checks) {
    firewalld(c.rules);
    EXPECT_EQ(test::await(firewall().ruleExists()), c.allowed) << c.rules.toStdString();
  }

  // Drops the commands recorded by the checks above, so that the list below holds only what
  // allow() ran.
  runner.runs.clear();
  runner.answers["/usr/bin/pkexec /usr/bin/firewall-cmd"] = {true, 0, {}};
  EXPECT_TRUE(test::await(firewall().allow()));
  const QStringList rules{
      R"(--add-rich-rule=rule family="ipv4" source address="192.168.1.0/24" port port="47821" protocol="tcp" accept)",
      R"(--add-rich-rule=rule family="ipv4" source address="192.168.1.0/24" port port="47822" protocol="udp" accept)",
      R"(--add-rich-rule=rule family="ipv4" source address="10.1.0.0/16" port port="47821" protocol="tcp" accept)",
      R"(--add-rich-rule=rule family="ipv4" source address="10.1.0.0/16" port port="47822" protocol="udp" accept)",
  };
  // The state is queried without elevation. All four rules then go into one elevated call for the
  // running firewall and one for the permanent configuration, because firewalld keeps the two
  // apart: a runtime rule is lost on reload, and a permanent one does not apply until then.
  EXPECT_EQ(runner.runs, (QList<QStringList>{
                             {"/usr/bin/firewall-cmd", "--state"},
                             QStringList{"/usr/bin/pkexec", "/usr/bin/firewall-cmd"} + rules,
                             QStringList{"/usr/bin/pkexec", "/usr/bin/firewall-cmd", "--permanent"} + rules,
                         }));
}

TEST_F(LinuxFirewallTest, WithNeitherToolNothingBlocks) {
  // No ufw.conf; firewall-cmd missing or "not running".
  for (const ProcessResult& state : {ProcessResult{false}, ProcessResult{true, 252, "not running\n"}}) {
    runner.answers["/usr/bin/firewall-cmd --state"] = state;
    runner.runs.clear();
    EXPECT_TRUE(test::await(firewall().ruleExists()));
    EXPECT_TRUE(test::await(firewall().allow()));
    // Other commands, such as the state query, may run, but nobody may be asked for a password
    // when nothing blocks.
    for (const QStringList& run : runner.runs) EXPECT_NE(run.value(0), "/usr/bin/pkexec");
  }
}

TEST_F(LinuxFirewallTest, RefusedElevationOrNoLocalNetworkFails) {
  ufwConfig("ENABLED=yes\n");
  runner.answers["/usr/bin/pkexec " + tools.ufw] = {true, 126, {}};  // the prompt was dismissed
  EXPECT_FALSE(test::await(firewall().allow()));
  EXPECT_EQ(runner.runs.size(), 1);  // stops at the first refusal

  runner.runs.clear();
  // Without a subnet there is no address range to admit, so allow() fails before any command is
  // run.
  subnets.clear();
  EXPECT_FALSE(test::await(firewall().allow()));
  EXPECT_TRUE(runner.runs.isEmpty());
}

TEST(LinuxProcessRunner, RunsByAbsolutePathAndNeverElevatesUnderTests) {
  LinuxProcessRunner runner;
  const ProcessResult echo = test::await(runner.run("/bin/echo", {"a b", "$HOME"}));
  EXPECT_TRUE(echo.started);
  EXPECT_EQ(echo.exitCode, 0);
  // Both arguments come back untouched: no shell has split "a b" or expanded $HOME.
  EXPECT_EQ(echo.output, "a b $HOME\n");
  // A bare name is refused and not looked up in PATH.
  EXPECT_FALSE(test::await(runner.run("echo", {"relative"})).started);
  EXPECT_FALSE(test::await(runner.run("/usr/bin/pkexec", {"/bin/true"})).started);

  // The real fix, over the real runner, therefore fails under tests.
  QTemporaryDir dir;
  QFile ufw(dir.filePath("ufw"));
  ASSERT_TRUE(ufw.open(QIODevice::WriteOnly));
  ufw.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile config(dir.filePath("ufw.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("ENABLED=yes\n");
  // The text may still be in the buffer, and config stays in scope, so it has to be closed before
  // the firewall opens the file by name.
  config.close();
  LinuxFirewall firewall(runner, [] { return QList<LanSubnet>{{QHostAddress("192.168.1.0"), 24}}; },
                         {.ufwConfig = config.fileName(), .ufw = ufw.fileName()});
  EXPECT_FALSE(test::await(firewall.allow()));
}

}  // namespace
}  // namespace mp
