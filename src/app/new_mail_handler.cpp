/*
 * Logs new mails and raises one alert for them at once, while speech waits: the mails join a
 * batch, and each arrival starts its timer anew. When the timer runs out, the read-out takes the
 * whole batch, asks the gate, loads bodies if the detail setting wants them, and hands a single
 * text to the speaker.
 */
#include "app/new_mail_handler.h"

#include "core/async/completion.h"
#include "core/async/spawn.h"
#include "core/ports/speaker.h"
#include "core/readout/mail_read_out.h"
#include "core/state/app_state.h"

#include <memory>
#include <optional>

namespace mp {

namespace {

// Runs on its own and may outlast the caller's wait, so it shares ownership of the result slot. A
// failed load stores an empty text and still finishes, which ends the wait early.
QCoro::Task<> loadInto(std::function<QCoro::Task<QString>()> load, std::shared_ptr<std::optional<QString>> into,
                       Completion done) {
  try {
    auto loading = load();
    *into = co_await std::move(loading);
  } catch (...) {
    *into = QString();
  }
  done.finish();
}

}  // namespace

QCoro::Task<QString> bodyWithin(std::function<QCoro::Task<QString>()> load, Duration limit) {
  if (!load) co_return QString();
  auto body = std::make_shared<std::optional<QString>>();
  Completion done;
  // The timer and the load both finish `done`; whichever comes first resumes the wait below.
  const TimerId timeout = Scheduler::instance().after(limit, [done]() mutable { done.finish(); });
  spawn(loadInto(std::move(load), body, done), QStringLiteral("mail body"));
  co_await done;
  Scheduler::instance().cancel(timeout);
  // After a timeout the slot is still unset, which gives an empty text.
  const QString text = body->value_or(QString());
  if (text.startsWith(QLatin1String("Could not load"))) co_return QString();
  co_return text;
}

NewMailHandler::NewMailHandler(AppState& state, ReadOutGate gate, Speaker* speaker)
    : _state(state), _gate(std::move(gate)), _speaker(speaker) {}

void NewMailHandler::onNewMail(const QList<NewMail>& mails) {
  if (mails.isEmpty()) return;
  for (const NewMail& m : mails) _state.log(QStringLiteral("email"), m.sender, {.detail = m.subject, .notify = true});
  const QString title = mails.size() == 1 ? QStringLiteral("New email from ") + mails[0].sender
                                          : QString::number(mails.size()) + QStringLiteral(" new emails");
  QString text;
  if (mails.size() == 1) {
    text = mails[0].subject;
  } else {
    QStringList parts;
    for (const NewMail& m : mails.mid(0, 3)) parts.append(m.sender + QStringLiteral(": ") + m.subject);
    text = parts.join(QStringLiteral(" · "));
  }
  const Settings& s = _state.settings();
  if (s.emailAlerts) _state.fireInfo(QStringLiteral("mail") + mails[0].key, title, text);
  if (!s.emailSpeakNew) return;
  // Mails arriving at 0 s and 3 s are read out together at 7 s.
  _batch.append(mails);
  _timer.start(kBatchWait, [this] { spawn(readOut(), QStringLiteral("mail read-out")); });
}

QCoro::Task<> NewMailHandler::readOut() {
  // Emptied before the first wait, so mails that arrive during the read-out start a new batch.
  const QList<NewMail> batch = std::exchange(_batch, {});
  if (batch.isEmpty()) co_return;
  if (_gate) {
    auto asking = _gate();
    // A refused batch is dropped, not kept for later.
    if (!co_await std::move(asking)) co_return;
  }
  const ReadOutDetail detail = _state.settings().readOutDetail;
  const bool full = detail == ReadOutDetail::detailed || detail == ReadOutDetail::full;
  QList<SpokenMail> spoken;
  for (qsizetype i = 0; i < batch.size(); ++i) {
    QString body;
    // Bodies load one after another, so three slow ones can delay the speech by 3 × 20 = 60 s.
    // Later mails are spoken without a body.
    if (full && i < kBodiesRead) {
      auto loading = bodyWithin(batch[i].loadBody, kBodyWait);
      body = co_await std::move(loading);
    }
    spoken.append({.from = batch[i].sender, .subject = batch[i].subject, .text = body});
  }
  if (!_speaker) co_return;
  const Settings& s = _state.settings();
  const QString text = mailReadOut(spoken, settingText(s.readOutDetail), static_cast<int>(s.readWordsEmail));
  auto speaking = _speaker->speak(text, QStringLiteral("email"), false);
  co_await std::move(speaking);
}

}  // namespace mp
