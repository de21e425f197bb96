#pragma once

#include "core/ai/ai_message.h"
#include "core/ai/ai_provider.h"
#include "core/assistant/chat_turn.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace mp {

class AppState;
class HttpClient;
class MailReader;
class Secrets;
class Speaker;

// The conversation between the user and the assistant, kept in memory only
// (each question is logged to the history, the turns are never stored). A
// question goes to the provider the user chose with the instructions, the
// recent turns and a fresh data context; the answer's actions are carried out
// through the state's own operations, at once or when the user confirms them.
//
// One chat per state: the composition root makes it, the views find it with
// `PindleChat::of`. Listeners hear of every change through `changed`.
class PindleChat : public QObject {
  Q_OBJECT

 public:
  // Earlier turns sent along with a question.
  static constexpr qsizetype kRecentTurns = 10;

  // `secrets` is null until the secrets are open; `speaker` and `mail` may be
  // null (no read-outs, no mail section). All but `secrets` must outlive the chat.
  PindleChat(AppState& state, std::shared_ptr<Secrets> secrets, HttpClient& http, Speaker* speaker, MailReader* mail);
  ~PindleChat() override;
  PindleChat(const PindleChat&) = delete;
  PindleChat& operator=(const PindleChat&) = delete;

  // The chat of `state`: the one made last, as long as it was made for this
  // state; null when there is none.
  static PindleChat* of(const AppState& state);

  AppState& state() const { return _state; }
  // Oldest first.
  const QList<ChatTurnPtr>& turns() const { return _turns; }
  // A question is being answered.
  bool busy() const { return _busy; }
  // The provider named by `aiDefault`; Claude for a name it does not know.
  AiProvider provider() const;
  // Whether the provider can be used: always for a custom server, otherwise
  // when its key is stored (false while the secrets cannot be read).
  bool connected() const;
  // The instructions as the settings make them now.
  QString system() const;
  // The data context for `question` (the text as typed, mail tags included).
  QCoro::Task<QString> context(QString question) const;

  // Asks the question and adds the answer, or an error turn beginning with
  // "⚠ ". Does nothing for a blank question or while busy. Never throws.
  QCoro::Task<> send(QString question);
  // Carries out one action of the turn once and records its result; a failed
  // one may be tried again. Never throws.
  void apply(const ChatTurnPtr& turn, int index);
  void applyAll(const ChatTurnPtr& turn);
  // Removes every turn. A question in flight still adds its answer.
  void clear();

 signals:
  void changed();

 private:
  // The messages for the provider: up to kRecentTurns turns before `asked`
  // (none when it is gone) and the question with the context.
  QList<AiMessage> _messages(const ChatTurnPtr& asked, const QString& question, const QString& context) const;
  // Asks the provider and adds its answer; throws what the provider or the network threw.
  QCoro::Task<> _answer(ChatTurnPtr asked, QString question);
  void _speak(const QString& visible);

  AppState& _state;
  std::shared_ptr<Secrets> _secrets;
  HttpClient& _http;
  Speaker* _speaker;
  MailReader* _mail;
  QList<ChatTurnPtr> _turns;
  bool _busy = false;
};

}  // namespace mp
