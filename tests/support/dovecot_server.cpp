/*
 * Runs a real Dovecot process for a test. The constructor builds a folder tree with a password
 * file, a Maildir per user and a configuration, starts the process on it and waits until the port
 * accepts a connection; the outcome is left in `_running` and `_error`. `deliver` bypasses IMAP
 * and writes message files straight into a user's Maildir. Call `missing` first: as root, the
 * constructor relies on the accounts it checks for.
 */
#include "support/dovecot_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mp::test {

namespace {

const QString kDovecot = QStringLiteral("/usr/sbin/dovecot");

// Listening on port 0 makes the system pick an unused port. The probe closes as it goes out of
// scope, which leaves the number for Dovecot to bind; 0 means that listening failed.
int freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

QString tlsFixture(const char* name) { return QStringLiteral(MP_FIXTURES_DIR "/tls/") + QLatin1String(name); }

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

std::optional<QString> DovecotServer::missing() {
  if (!QFileInfo(kDovecot).isExecutable()) return QStringLiteral("dovecot is not installed (scripts/setup installs dovecot-imapd)");
  // Only root needs these two accounts, because without root every Dovecot role runs as the
  // current user.
  if (::getuid() == 0 && (!::getpwnam("dovecot") || !::getpwnam("dovenull")))
    return QStringLiteral("the users dovecot and dovenull are missing");
  return std::nullopt;
}

DovecotServer::DovecotServer(std::vector<std::pair<QString, QString>> users)
    : _dir(QDir::tempPath() + QStringLiteral("/mp-dovecot-XXXXXX")) {
  const QString root = _dir.path();
  ::chmod(QFile::encodeName(root).constData(), 0755);  // the login processes run as another user
  const bool asRoot = ::getuid() == 0;
  QString internalUser, internalGroup, loginUser;
  if (asRoot) {
    // Dovecot's processes may not run as root, nor may mail be accessed as uid 0.
    const passwd* mail = ::getpwnam("dovecot");
    _mailUid = static_cast<int>(mail->pw_uid);
    _mailGid = static_cast<int>(mail->pw_gid);
    internalUser = internalGroup = QStringLiteral("dovecot");
    loginUser = QStringLiteral("dovenull");
  } else {
    // An unprivileged process cannot switch users, so mail, internal and login roles are all
    // mapped to whoever runs the test.
    _mailUid = static_cast<int>(::getuid());
    _mailGid = static_cast<int>(::getgid());
    internalUser = loginUser = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    internalGroup = QString::fromLocal8Bit(::getgrgid(::getgid())->gr_name);
  }

  QByteArray passwd;
  for (const auto& [name, password] : users) {
    // For the user "ann" with password "pw" this gives `ann:{PLAIN}pw::::`. The remaining fields
    // stay empty because the static userdb in the configuration supplies uid, gid and home.
    passwd += name.toUtf8() + ":{PLAIN}" + password.toUtf8() + "::::\n";
    for (const char* sub : {"cur", "new", "tmp"}) QDir().mkpath(_maildir(name) + QLatin1Char('/') + QLatin1String(sub));
  }
  writeFile(root + QStringLiteral("/passwd"), passwd);
  // Must follow the creation of the Maildirs, since it hands over only what already exists.
  _ownForMail(root + QStringLiteral("/mail"));
  QDir().mkpath(root + QStringLiteral("/run"));

  _port = freePort();
  // `%1` to `%9` are filled in by `arg`, while `%u` is left for Dovecot, which expands it to the
  // login name. Port 0 turns the plain imap listener off, so only the TLS one is open.
  // `first_valid_uid = 0` admits mail owners with low system uids, and the empty `chroot` settings
  // let the services start without root.
  const QString config = QStringLiteral(
                             "protocols = imap\n"
                             "listen = 127.0.0.1\n"
                             "base_dir = %1/run\n"
                             "state_dir = %1/run/state\n"
                             "log_path = %1/dovecot.log\n"
                             "info_log_path = %1/dovecot.log\n"
                             "ssl = required\n"
                             "ssl_cert = <%2\n"
                             "ssl_key = <%3\n"
                             "disable_plaintext_auth = yes\n"
                             "auth_failure_delay = 0\n"
                             "auth_mechanisms = plain login\n"
                             "default_internal_user = %4\n"
                             "default_internal_group = %5\n"
                             "default_login_user = %6\n"
                             "first_valid_uid = 0\n"
                             "mail_location = maildir:~/Maildir\n"
                             "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN %1/passwd\n}\n"
                             "userdb {\n  driver = static\n  args = uid=%7 gid=%8 home=%1/mail/%u\n}\n"
                             "service imap-login {\n  chroot =\n"
                             "  inet_listener imap {\n    port = 0\n  }\n"
                             "  inet_listener imaps {\n    port = %9\n    ssl = yes\n  }\n}\n"
                             "service anvil {\n  chroot =\n}\n"
                             "service stats {\n  chroot =\n}\n")
                             .arg(root, tlsFixture("server.pem"), tlsFixture("server.key"), internalUser, internalGroup,
                                  loginUser, QString::number(_mailUid), QString::number(_mailGid), QString::number(_port));
  writeFile(root + QStringLiteral("/dovecot.conf"), config.toUtf8());

  _process.setProcessChannelMode(QProcess::MergedChannels);
  // A test that crashes takes its server with it.
  _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // `-F` keeps Dovecot in the foreground, so `_process` is the master itself and its state and
  // signals apply to the server.
  _process.start(kDovecot, {QStringLiteral("-F"), QStringLiteral("-c"), root + QStringLiteral("/dovecot.conf")});
  if (!_process.waitForStarted(5000)) {
    _error = QStringLiteral("dovecot did not start: ") + _process.errorString();
    return;
  }
  // Ready once it accepts a connection (the listener opens a moment after start).
  _running = QTest::qWaitFor(
      [this] {
        // A process that has already exited ends the wait at once instead of using up the 10
        // seconds; the check after the wait turns that result back into false.
        if (_process.state() != QProcess::Running) return true;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(_port));
        return probe.waitForConnected(200);
      },
      10000);
  if (_process.state() != QProcess::Running) _running = false;
  if (!_running) {
    QFile log(root + QStringLiteral("/dovecot.log"));
    log.open(QIODevice::ReadOnly);
    // Joins what the process printed with its log file, so that a failure before logging begins is
    // reported too.
    _error = QStringLiteral("dovecot is not answering: ") + QString::fromUtf8(_process.readAll() + log.readAll());
  }
}

// Asks for an orderly stop first and kills only after 5 seconds. `_dir` is declared before
// `_process` and so destroyed after it, which keeps the folder in place until the server has
// ended.
DovecotServer::~DovecotServer() {
  if (_process.state() == QProcess::NotRunning) return;
  _process.terminate();
  if (!_process.waitForFinished(5000)) {
    _process.kill();
    _process.waitForFinished(2000);
  }
}

// Must agree with `home=%1/mail/%u` and `maildir:~/Maildir` in the configuration, or delivered
// messages would land where Dovecot does not look.
QString DovecotServer::_maildir(const QString& user) const {
  return _dir.path() + QStringLiteral("/mail/") + user + QStringLiteral("/Maildir");
}

void DovecotServer::_ownForMail(const QString& path) const {
  // Only root writes files under a different uid than the mail user's, so in other cases the
  // ownership is already right.
  if (::getuid() != 0) return;
  const QFileInfo info(path);
  ::chown(QFile::encodeName(path).constData(), static_cast<uid_t>(_mailUid), static_cast<gid_t>(_mailGid));
  if (!info.isDir()) return;
  for (const QFileInfo& child : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    _ownForMail(child.filePath());
}

// Writes into `cur` because a Maildir file name carries its flags there, after `:2,`. The first
// message, delivered as seen, is named `1700000001.M000001P1.test:2,S`.
void DovecotServer::deliver(const QString& user, const QByteArray& message, bool seen) {
  ++_delivered;
  // Names that sort in delivery order keep the UIDs in that order.
  const QString name = QStringLiteral("%1.M%2P1.test:2,%3")
                           .arg(1700000000 + _delivered)
                           .arg(_delivered, 6, 10, QLatin1Char('0'))
                           .arg(seen ? QStringLiteral("S") : QString());
  const QString path = _maildir(user) + QStringLiteral("/cur/") + name;
  QByteArray text = message;
  // Reducing everything to "\n" first keeps existing "\r\n" from becoming "\r\r\n": "a\r\nb\n"
  // turns into "a\nb\n" and then "a\r\nb\r\n".
  text.replace("\r\n", "\n");
  text.replace("\n", "\r\n");
  writeFile(path, text);
  _ownForMail(path);
}

}  // namespace mp::test
