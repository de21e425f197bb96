/*
 * Runs the assistant's conversation. send() adds the question as a turn and awaits _answer(),
 * which gathers the data context, asks the chosen provider, splits the reply into text and actions
 * and adds the answer turn. Actions then run through apply(), at once or when called for, and
 * leave their result on the turn. The _busy flag keeps it to one question at a time, and a chat
 * destroyed during a wait is noticed through a QPointer before its members are touched again.
 */
#include "core/assistant/pindle_chat.h"

#include "core/ai/ai_client.h"
#include "core/ai/ai_exception.h"
#include "core/assistant/apply_ai_action.h"
#include "core/assistant/assistant_context.h"
#include "core/assistant/assistant_instructions.h"
#include "core/assistant/question_kinds.h"
#include "core/async/spawn.h"
#include "core/ports/speaker.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"

#include <QPointer>
#include <QRegularExpression>

#include <exception>

namespace mp {

namespace {

// The process's one chat; a chat made for another state replaces it.
PindleChat* gChat = nullptr;

// Must begin with the sign ChatTurn::isDone() looks for, or a failed action would count as done
// and could not be tried again.
const QString kWarning = QStringLiteral("⚠ ");

// The sentence of the failure in flight.
QString failureText() {
  try {
    // Rethrows the current exception to sort it by type, so this may only be called from inside a
    // catch block; elsewhere it would end the program.
    throw;
  } catch (const AiException& e) {
    return e.sentence();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown failure.");
  }
}

}  // namespace

PindleChat::PindleChat(AppState& state, std::shared_ptr<Secrets> secrets, HttpClient& http, Speaker* speaker,
                       MailReader* mail)
    : _state(state), _secrets(std::move(secrets)), _http(http), _speaker(speaker), _mail(mail) {
  gChat = this;
}

PindleChat::~PindleChat() {
  // A newer chat may have taken the place already, and it must stay registered.
  if (gChat == this) gChat = nullptr;
}

PindleChat* PindleChat::of(const AppState& state) { return gChat && &gChat->_state == &state ? gChat : nullptr; }

AiProvider PindleChat::provider() const {
  return _state.settings().aiDefault;
}

bool PindleChat::connected() const {
  const AiProvider chosen = provider();
  // The custom provider counts as connected without a stored key; _answer() sends an empty key if
  // there is none.
  if (chosen == AiProvider::custom) return true;
  return _secrets && _secrets->has(AiProviderX::secretKey(chosen));
}

QString PindleChat::system() const { return assistantInstructions(_state.settings().aiActWithoutAsking); }

QCoro::Task<QString> PindleChat::context(QString question) const {
  return AssistantContext::build(_state, _mail, question);
}

QCoro::Task<> PindleChat::send(QString question) {
  question = question.trimmed();
  // A question sent while another is being answered is dropped, not queued.
  if (question.isEmpty() || _busy) co_return;
  const QString shown = QuestionKinds::withoutMailTags(question);
  _state.log(QStringLiteral("ai"), shown, {.detail = AiProviderX::label(provider())});
  auto asked = std::make_shared<ChatTurn>(ChatTurn{.role = QStringLiteral("user"), .text = shown});
  _turns.append(asked);
  // Set before the first wait, so that a second send() arriving meanwhile is turned away.
  _busy = true;
  emit changed();

  const QPointer<PindleChat> self(this);
  std::optional<QString> failure;
  try {
    auto answering = _answer(asked, question);
    co_await std::move(answering);
  } catch (...) {
    failure = failureText();
  }
  // The chat may be gone after the wait, whether it succeeded or threw, so this check comes before
  // any member is used.
  if (!self) co_return;
  if (failure)
    _turns.append(std::make_shared<ChatTurn>(ChatTurn{.role = QStringLiteral("assistant"), .text = kWarning + *failure}));
  _busy = false;
  emit changed();
}

// Catches nothing itself: an exception passes to send(), which shows it as an error turn.
QCoro::Task<> PindleChat::_answer(ChatTurnPtr asked, QString question) {
  const QPointer<PindleChat> self(this);
  auto building = context(question);
  const QString data = co_await std::move(building);
  if (!self) co_return;

  const AiProvider chosen = provider();
  const std::optional<QString> key = _secrets ? _secrets->get(AiProviderX::secretKey(chosen)) : std::nullopt;
  // Kept in the coroutine, so the client lives until the reply has arrived.
  const AiClient client(_http, _state.settings().ai(chosen), key.value_or(QString()));
  auto asking = client.chat(system(), _messages(asked, question, data));
  const QString reply = co_await std::move(asking);
  if (!self) co_return;

  auto [visible, actions] = AiAction::split(reply);
  auto turn = std::make_shared<ChatTurn>(ChatTurn{
      .role = QStringLiteral("assistant"),
      .text = visible.isEmpty() && !actions.isEmpty() ? QStringLiteral("Here is what I can do:") : visible,
      .actions = std::move(actions)});
  _turns.append(turn);
  // The turn is already in the list, so the changed() signals from applyAll() find it there.
  if (_state.settings().aiActWithoutAsking) applyAll(turn);
  if (_state.settings().aiSpeakReplies && !visible.isEmpty()) _speak(visible);
}

// Earlier turns go out as shown, without the data sent with them. Only the current question
// carries its mail tags and a fresh context. After clear() the index is -1, the loop does not run
// and the question goes out alone.
QList<AiMessage> PindleChat::_messages(const ChatTurnPtr& asked, const QString& question, const QString& context) const {
  QList<AiMessage> messages;
  const qsizetype at = _turns.indexOf(asked);  // -1 once the chat was cleared
  for (qsizetype i = std::max<qsizetype>(0, at - kRecentTurns); i < at; ++i)
    messages.append({_turns[i]->role, _turns[i]->text});
  messages.append({QStringLiteral("user"), question + QStringLiteral("\n\n---\nMy data:\n") + context});
  return messages;
}

void PindleChat::_speak(const QString& visible) {
  if (!_speaker) return;
  static const QRegularExpression markup(QStringLiteral("[*#`_>]"));
  spawn(_speaker->speak(QString(visible).remove(markup), QStringLiteral("ai"), true), QStringLiteral("assistant read-out"));
}

void PindleChat::apply(const ChatTurnPtr& turn, int index) {
  // Skips an action that has succeeded, so a repeated call cannot carry it out twice; a failed one
  // runs again.
  if (!turn || index < 0 || index >= turn->actions.size() || turn->isDone(index)) return;
  const ChatTurnPtr held = turn;  // the caller's handle may sit in a list this changes
  QString result;
  try {
    result = applyAiAction(_state, held->actions[index]);
  } catch (...) {
    result = kWarning + failureText();
  }
  // Replaces the earlier failure sentence when a retry has run.
  held->results.insert(index, result);
  emit changed();
}

void PindleChat::applyAll(const ChatTurnPtr& turn) {
  const ChatTurnPtr held = turn;
  if (!held) return;
  // A failure becomes that action's result inside apply(), so the remaining actions still run, in
  // the order given.
  for (int i = 0; i < held->actions.size(); ++i) apply(held, i);
}

// Does not stop an answer under way: its turn is added to the emptied list when it arrives.
void PindleChat::clear() {
  _turns.clear();
  emit changed();
}

}  // namespace mp
