#pragma once

#include "core/async/completion.h"
#include "core/email/imap/imap_parser.h"
#include "core/time/scheduler.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSslSocket;

namespace mp {

// What one FETCH returned for one message.
struct ImapMessage {
  std::uint64_t sequence = 0;
  std::optional<std::uint64_t> uid;
  QList<QByteArray> flags;
  std::optional<ImapValue> envelope;
  std::optional<QByteArray> body;  // BODY[]
};

// A minimal IMAP client over TLS from the first byte (no STARTTLS, the
// certificate always verified). Every wait is bounded by a time-out on the
// Scheduler; every failure throws ImapError. One command at a time.
class ImapClient {
 public:
  struct Options {
    Duration connectTimeout = seconds(20);  // connection and TLS handshake
    Duration greetingTimeout = seconds(20);
    Duration commandTimeout = seconds(40);
    QList<QSslCertificate> authorities;  // trusted beside the system's
    qsizetype cap = ImapParser::kDefaultCap;
    // All the bytes one command's replies may take: one message at the largest, with its framing.
    qint64 replyCap = ImapParser::kDefaultCap + 8 * 1024 * 1024;
  };

  explicit ImapClient(Options options);
  ~ImapClient();
  ImapClient(const ImapClient&) = delete;
  ImapClient& operator=(const ImapClient&) = delete;

  QCoro::Task<> connectTls(QString host, int port);
  QCoro::Task<> login(QString user, QString password);
  // Selects "INBOX"; returns its number of messages.
  QCoro::Task<std::uint64_t> selectInbox();
  // FETCH (or UID FETCH) of `set` with the items `items`, in the server's order: only the
  // messages asked for, each once, however much else the server sends.
  QCoro::Task<std::vector<ImapMessage>> fetch(QByteArray set, QByteArray items, bool byUid);
  // UID STORE adding (+FLAGS.SILENT) or removing (-FLAGS.SILENT) `flag`.
  QCoro::Task<> store(QByteArray uidSet, bool add, QByteArray flag);
  QCoro::Task<> logout();

  // The LOGIN command's pieces: a literal's bytes follow the server's go-ahead.
  static std::vector<QByteArray> loginPieces(const QByteArray& tag, const QString& user, const QString& password);

 private:
  using Untagged = std::function<void(ImapResponse&)>;

  QCoro::Task<ImapResponse> _next();
  QCoro::Task<ImapResponse> _command(const char* name, std::vector<QByteArray> pieces, Untagged onUntagged);
  QCoro::Task<ImapResponse> _simple(const char* name, const QByteArray& line, Untagged onUntagged = {});
  QByteArray _nextTag();
  void _arm(Duration limit, const char* what);
  void _wake();
  // Hands what the socket holds to the parser, a slice per turn of the event loop.
  void _pump();
  void _fail(std::exception_ptr failure);

  Options _options;
  std::unique_ptr<QSslSocket> _socket;
  ImapParser _parser;
  int _tags = 0;
  bool _encrypted = false;
  bool _closed = false;
  bool _pumpQueued = false;
  qint64 _received = 0;  // bytes since the current command was sent
  std::exception_ptr _failure;
  Timer _deadline;
  std::optional<Completion> _waiter;
};

}  // namespace mp
