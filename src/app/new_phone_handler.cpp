/*
 * Sorts each phone notification by its app's mode, then queues it for speech unless the mode hides
 * it or the settings keep it silent. The queue is read out as one text once arrivals pause,
 * provided the gate agrees.
 */
#include "app/new_phone_handler.h"

#include "core/async/spawn.h"
#include "core/ports/speaker.h"
#include "core/readout/phone_read_out.h"
#include "core/state/app_state.h"

namespace mp {

NewPhoneHandler::NewPhoneHandler(AppState& state, ReadOutGate gate, Speaker* speaker, Hub hub)
    : _state(state), _gate(std::move(gate)), _speaker(speaker), _hub(std::move(hub)) {}

QString NewPhoneHandler::titleOf(const PhoneNotice& n) {
  if (!n.appName.isEmpty()) return n.appName + QStringLiteral(": ") + n.headline;
  return n.title.isEmpty() ? n.appName : n.title;
}

void NewPhoneHandler::onNewItem(const PhoneNotice& notice) {
  const QString title = titleOf(notice);
  const QString mode = _state.settings().phoneModeOf(notice.app);
  // Hidden items leave here, before the history entry, the alert and the batch.
  if (mode == u"hide") {
    if (_hub.dismiss) _hub.dismiss(notice.id);
    return;
  }
  _state.log(QStringLiteral("phone"), title, {.detail = notice.text, .notify = true});
  // Other modes add nothing beyond the history entry, yet the item can still be spoken below.
  if (mode == u"alert")
    _state.fireInfo(QStringLiteral("phone") + notice.id, title, notice.text);
  else if (mode == u"todo" && _hub.toTodo)
    _hub.toTodo(notice);
  const Settings& s = _state.settings();
  // A quiet app, matched by package id, loses just its speech.
  if (!s.phoneSpeak || s.phoneQuietApps.contains(notice.app)) return;
  _batch.append(notice);
  _timer.start(kBatchWait, [this] { spawn(readOut(), QStringLiteral("phone read-out")); });
}

QCoro::Task<> NewPhoneHandler::readOut() {
  // Taken whole before the first wait, so notifications arriving meanwhile go into the next batch.
  const QList<PhoneNotice> batch = std::exchange(_batch, {});
  if (batch.isEmpty()) co_return;
  if (_gate) {
    auto asking = _gate();
    if (!co_await std::move(asking)) co_return;
  }
  QList<SpokenNote> notes;
  for (const PhoneNotice& n : batch)
    notes.append({.app = n.app, .title = n.title.isEmpty() ? n.app : n.title, .text = n.text});
  if (!_speaker) co_return;
  const Settings& s = _state.settings();
  const QString text = phoneReadOut(notes, settingText(s.readOutDetail), static_cast<int>(s.readWordsPhone));
  auto speaking = _speaker->speak(text, QStringLiteral("phone"), false);
  co_await std::move(speaking);
}

}  // namespace mp
