/*
 * Keeps the local records and the sync server in step by exchanging only differences. Timers and
 * local changes lead to syncNow, which repeats _round while new requests came in meanwhile. _round
 * compares digests of a state snapshot with those in _hashes and hands the differences in slices
 * to _exchange, which also applies what the server returns. _received gathers the outcome of those
 * replies, and _round folds it into the new digests after its last slice. The object may go away
 * during a wait, so each coroutine holds its own copy of the alive flag and tests it before
 * touching members again.
 */
#include "core/sync/sync_service.h"

#include "core/async/spawn.h"
#include "core/collections/collection.h"
#include "core/json/json_values.h"
#include "core/logging/log_categories.h"
#include "core/net/http_client.h"
#include "core/net/http_error.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "core/time/clock.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace mp {

namespace {

const QString kHistory = QStringLiteral("history");
const QString kSettings = QStringLiteral("settings");
const QString kUnreachable = QStringLiteral("Can't reach the sync service right now; it will try again.");
const QString kSignedOutThere = QStringLiteral("Signed out by the sync service. Sign in again.");
const QString kUnreadable = QStringLiteral("The sync service sent an answer that can't be read.");
constexpr Duration kExchangeDeadline = seconds(60);

// A plain failure raised with a sentence.
class SyncFailed : public std::runtime_error {
 public:
  explicit SyncFailed(const QString& sentence) : std::runtime_error(sentence.toStdString()) {}
};

QByteArray hexOf(const QByteArray& digest) { return digest.toHex(); }

bool isDigestText(const QString& text) {
  if (text.size() != 40) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// The reply as an object, or a failure: bytes that are not UTF-8 too.
Json replyObject(const QByteArray& body) {
  // The decoded text is not used: this pass only detects invalid UTF-8, and parseJson gets the raw
  // bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(body);
  if (utf8.hasError()) throw SyncFailed(kUnreadable);
  Json reply = parseJson(body);
  if (!reply.is_object()) throw SyncFailed(kUnreadable);
  return reply;
}

// A change that leaves here without data is a deletion. A true d wins even when data is present,
// and missing or null data means the same; data that is a number or an array throws.
SyncChange receivedChange(const Json& change) {
  const auto member = [&](const char* key) {
    const auto it = change.find(key);
    return it == change.end() ? QString() : jsonTextForm(*it);
  };
  SyncChange out{.collection = member("c"), .id = member("id")};
  const auto deleted = change.find("d");
  const auto data = change.find("data");
  const bool deletion = (deleted != change.end() && *deleted == true) || data == change.end() || data->is_null();
  if (!deletion) {
    if (!data->is_object()) throw SyncFailed(QStringLiteral("The sync service sent a record that is not an object."));
    out.data = *data;
  }
  return out;
}

}  // namespace

// ─── Start, timers, stored state ──────────────────────────────────────────────

QCoro::Task<> SyncService::init() {
  auto alive = _alive;
  auto reading = _store->read(kStateKey, Store::Shape::Object);
  const Json document = co_await std::move(reading);
  if (!*alive) co_return;
  _readState(document.is_object() ? document : Json::object());
  if (signedIn()) {
    _status = SyncStatus::idle;
    _startTimers();
  }
  // Connected after the stored state is in, so these signals can't start a sync that compares
  // against digests not loaded yet.
  connect(&_state, &AppState::changed, this, [this] { _onLocalChange(); });
  connect(&_state, &AppState::minuteTicked, this, [this] { _onLocalChange(); });
}

// A missing or wrongly typed member falls back to a default instead of failing the load. For
// _first that is true, so an empty document leads to a full first round from position 0.
void SyncService::_readState(const Json& document) {
  const auto integer = [&](const char* key) -> std::int64_t {
    const auto it = document.find(key);
    return it != document.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
  };
  const auto text = [&](const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? fromUtf8(it->get<std::string>()) : QString();
  };
  _since = integer("since");
  _historyMark = integer("historyMark");
  const auto first = document.find("first");
  _first = first == document.end() || !first->is_boolean() || first->get<bool>();
  _email = text("email");
  _name = text("name");
  const auto last = document.find("lastSync");
  _lastSync.reset();
  // The range test keeps fromMs from overflowing: it multiplies by 1000, and 8.64e15 ms becomes
  // 8.64e18 µs, still below the 64-bit limit of about 9.22e18.
  if (last != document.end() && last->is_number_integer() && Time::msInRange(last->get<std::int64_t>()))
    _lastSync = Time::fromMs(last->get<std::int64_t>());
  _hashes.clear();
  const auto hashes = document.find("hashes");
  if (hashes == document.end() || !hashes->is_object()) return;
  for (const auto& [collection, ids] : hashes->items()) {
    if (!ids.is_object()) continue;
    auto& digests = _hashes[fromUtf8(collection)];
    for (const auto& [id, digest] : ids.items()) {
      if (!digest.is_string()) continue;
      // A digest that is not one matches no record, so the record is sent again.
      const QString hex = fromUtf8(digest.get<std::string>());
      digests[fromUtf8(id)] = isDigestText(hex) ? QByteArray::fromHex(hex.toLatin1()) : QByteArray();
    }
  }
}

Json SyncService::_stateDocument() const {
  // Appended, not looked up: an ordered object finds a key by walking its members.
  Json hashes = Json::object();
  auto& collections = hashes.get_ref<Json::object_t&>();
  for (const auto& [collection, ids] : _hashes) {
    Json digests = Json::object();
    auto& members = digests.get_ref<Json::object_t&>();
    members.reserve(ids.size());
    for (const auto& [id, digest] : ids) members.emplace_back(toUtf8(id), hexOf(digest).toStdString());
    collections.emplace_back(toUtf8(collection), std::move(digests));
  }
  return Json{{"since", _since},
              {"historyMark", _historyMark},
              {"first", _first},
              {"email", toUtf8(_email)},
              {"name", toUtf8(_name)},
              {"lastSync", _lastSync ? Json(_lastSync->ms()) : Json(nullptr)},
              {"hashes", std::move(hashes)}};
}

// The document is built before the wait, so it holds the digests as they stood when the flush was
// asked for. If the flush fails, nothing is written and the store keeps the older document.
QCoro::Task<> SyncService::_saveState() {
  Json document = _stateDocument();
  auto alive = _alive;
  // The digests must never run ahead of the records they describe.
  try {
    auto flushing = _state.flush();
    co_await std::move(flushing);
  } catch (const std::exception& e) {
    qCWarning(lcSync, "sync: the sync state was not saved: %s", e.what());
    co_return;
  }
  if (!*alive) co_return;
  _store->write(kStateKey, std::move(document));
}

// The periodic timers wait a full period before they first fire, so separate one-shot timers bring
// the first round and the first device refresh. Rounds that overlap are folded together in
// syncNow.
void SyncService::_startTimers() {
  const auto round = [this] { spawn(syncNow(), QStringLiteral("sync")); };
  const auto devices = [this] { spawn(refreshDevices(), QStringLiteral("sync devices")); };
  _syncTimer.startPeriodic(kRoundEvery, round);
  _firstRoundTimer.start(kFirstRound, round);
  _firstDevicesTimer.start(kFirstDevices, devices);
  _devicesTimer.startPeriodic(kDevicesEvery, devices);
}

void SyncService::_onLocalChange() {
  if (_applying || !signedIn()) return;
  // Each start replaces the wait before it, so a burst of edits ends in one sync, kAfterChange
  // after the last.
  _debounce.start(kAfterChange, [this] { spawn(syncNow(), QStringLiteral("sync")); });
}

// ─── The loop ─────────────────────────────────────────────────────────────────

QCoro::Task<> SyncService::syncNow() {
  if (!signedIn()) co_return;
  // There is no wait between this test and setting _running, so two loops can't run side by side.
  // A call that comes during a loop leaves only a flag, and the loop answers it with another
  // round.
  if (_running) {
    _again = true;
    co_return;
  }
  auto alive = _alive;
  _running = true;
  _status = SyncStatus::syncing;
  emit changed();

  bool signedOutThere = false;
  for (;;) {
    // Cleared before the round, not after it, so a request that arrives while the round waits is
    // still seen below.
    _again = false;
    std::exception_ptr failure;
    try {
      auto round = _round();
      co_await std::move(round);
    } catch (...) {
      // Carried out of the handler so that the alive test comes before the failure is written into
      // any member.
      failure = std::current_exception();
    }
    if (!*alive) co_return;
    if (!failure) {
      if (_again) continue;
      _lastSync = now();
      _lastError.reset();
      _status = SyncStatus::idle;
      break;
    }
    try {
      std::rethrow_exception(failure);
    } catch (const SignedOut&) {
      // Only noted here: co_await is not allowed inside a handler, and _forget has to be awaited.
      signedOutThere = true;
    } catch (const HttpError& e) {
      const auto kind = e.kind();
      const bool unreachable =
          kind == HttpError::Kind::network || kind == HttpError::Kind::timedOut || kind == HttpError::Kind::stalled;
      _status = SyncStatus::error;
      _lastError = unreachable ? kUnreachable : _textForm(e);
    } catch (const std::exception& e) {
      _status = SyncStatus::error;
      _lastError = _textForm(e);
    }
    // A failure ends the loop even when _again is set; a later timer or local change calls syncNow
    // anew.
    break;
  }
  if (signedOutThere) {
    try {
      auto forgetting = _forget();
      co_await std::move(forgetting);
      if (!*alive) co_return;
      _lastError = kSignedOutThere;
    } catch (const std::exception& e) {
      if (!*alive) co_return;
      _lastError = _textForm(e);
    }
  }
  // Cleared before the save is awaited: a call made during that wait starts its own loop instead
  // of setting a flag that this one no longer reads.
  _running = false;
  auto saving = _saveState();
  co_await std::move(saving);
  if (!*alive) co_return;
  emit changed();
}

QCoro::Task<> SyncService::_round() {
  auto alive = _alive;
  const QString token = this->token().value_or(QString());
  _received.clear();

  // The first round pulls before it compares anything. If the server already holds reminders or
  // notes, the untouched welcome items go before the snapshot is taken, so they are not sent as
  // this computer's records.
  if (_first) {
    auto pulling = _exchange(token, Json::array());
    const QList<SyncChange> pulled = co_await std::move(pulling);
    if (!*alive) co_return;
    const bool welcomeGoes = std::any_of(pulled.begin(), pulled.end(), [](const SyncChange& c) {
      return c.collection == syncName(Collection::reminders) || c.collection == syncName(Collection::notes);
    });
    if (welcomeGoes) _state.removeUntouchedWelcome();
  }
  // What the first pull brought is the server's copy: it wins and is not pushed back.
  std::set<Pair> pulled;
  if (_first)
    for (const auto& [pair, digest] : _received) pulled.insert(pair);

  const SyncSnapshot snapshot = _state.syncSnapshot();
  const std::int64_t roundTime = now().ms();
  // Built beside _hashes, which stays as it was if an exchange throws, so the next round finds the
  // same differences again. The digests are those of the snapshot: a record edited while slices
  // are in flight differs next time and is sent then.
  Digests fresh;
  Json outgoing = Json::array();
  for (const auto& [collection, records] : snapshot) {
    const auto oldIt = _hashes.find(collection);
    const auto* old = oldIt == _hashes.end() ? nullptr : &oldIt->second;
    auto& digests = fresh[collection];
    digests.reserve(records.size());
    const std::string c = toUtf8(collection);
    for (const auto& [id, record] : records) {
      QByteArray digest = record.digest();
      bool same = false;
      if (old) {
        const auto before = old->find(id);
        same = before != old->end() && before->second == digest;
      }
      digests.emplace(id, std::move(digest));
      if (same || pulled.contains({collection, id})) continue;
      outgoing.push_back(Json{{"c", c},
                              {"id", toUtf8(id)},
                              {"u", record.changedAt() > 0 ? record.changedAt() : roundTime},
                              {"data", record.data()}});
    }
    // An id that was in step before and is gone from the snapshot was deleted here. With old ids a
    // and b and a snapshot of b and c, an unchanged b is skipped, c goes out with its data and a
    // goes out as a deletion.
    if (old)
      for (const auto& [id, digest] : *old)
        if (!digests.contains(id))
          outgoing.push_back(Json{{"c", c}, {"id", toUtf8(id)}, {"u", roundTime}, {"d", true}});
  }

  std::int64_t mark = _historyMark;
  // The break relies on the history running from newest to oldest. With a mark of 500 and entries
  // at 900, 700 and 500, the first two are sent, the third stops the loop and the mark becomes
  // 900.
  for (const HistoryEntryPtr& entry : _state.history()) {
    const std::int64_t at = entry->at.ms();
    if (at <= _historyMark) break;
    outgoing.push_back(Json{{"c", toUtf8(kHistory)}, {"id", toUtf8(entry->id)}, {"u", at}, {"data", entry->toJson()}});
    mark = std::max(mark, at);
  }

  // A round always asks for the other devices' changes, even with nothing to send.
  const std::size_t total = outgoing.size();
  std::size_t from = 0;
  // The test comes last so that an empty list still makes one exchange. With 2 * kSlice + 1
  // changes there are three, the last carrying a single change.
  do {
    const std::size_t to = std::min(total, from + std::size_t(kSlice));
    Json slice = Json::array();
    for (std::size_t i = from; i < to; ++i) slice.push_back(std::move(outgoing[i]));
    auto exchanging = _exchange(token, std::move(slice));
    co_await std::move(exchanging);
    if (!*alive) co_return;
    from = to;
  } while (from < total);

  // Records the server sent take the digest of the local copy after applying; without this they
  // would look like local edits next round and be sent back. An empty digest removes the entry, so
  // a record still held here is sent again.
  for (const auto& [pair, digest] : _received) {
    auto& digests = fresh[pair.first];
    if (digest)
      digests.insert_or_assign(pair.second, *digest);
    else
      digests.erase(pair.second);
  }
  _hashes = std::move(fresh);
  _historyMark = mark;
  _first = false;
}

QCoro::Task<QList<SyncChange>> SyncService::_exchange(QString token, Json changes) {
  auto alive = _alive;
  QList<SyncChange> received;
  Json outgoing = std::move(changes);
  for (;;) {
    HttpRequest request{.url = QUrl(server() + QStringLiteral("/sync")),
                        .method = "POST",
                        .headers = _auth(token),
                        .deadline = kExchangeDeadline,
                        .credential = true};
    const std::string body =
        dumpCompact(Json{{"since", _since}, {"changes", std::move(outgoing)}, {"device", toUtf8(device())}});
    request.body = QByteArray(body.data(), qsizetype(body.size()));
    auto sending = _http.send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (!*alive) co_return received;
    if (response.status == 401) throw SignedOut{};
    if (response.status != 200) throw SyncFailed(QStringLiteral("Sync failed (%1)").arg(response.status));

    const Json reply = replyObject(response.body);
    const auto list = reply.find("changes");
    if (list != reply.end() && !list->is_array()) throw SyncFailed(kUnreadable);
    const auto seq = reply.find("seq");
    std::optional<std::int64_t> position;
    if (seq != reply.end()) {
      position = jsonWholeNumber(*seq);
      if (!position) throw SyncFailed(kUnreadable);
    }
    if (list != reply.end())
      for (const Json& change : *list)
        if (change.is_object()) received.append(receivedChange(change));
    // Set after the whole list was read: a record that makes receivedChange throw leaves the
    // position before this reply.
    if (position) _since = *position;
    const auto more = reply.find("more");
    if (more == reply.end() || *more != true) break;
    // Follow-up requests only fetch the remaining pages; the changes went out with the first.
    outgoing = Json::array();
  }
  if (received.isEmpty()) co_return received;

  const QList<SyncChange> kept = _changing(received);
  QList<SyncFailure> failures;
  if (!kept.isEmpty()) {
    // The state's notifications while applying are not local changes.
    _applying = true;
    try {
      failures = _state.applyRemote(kept);
    } catch (...) {
      // Reset on failure too, or _onLocalChange would go on ignoring every later edit.
      _applying = false;
      throw;
    }
    _applying = false;
  }
  // Takes the full list, not kept: a record that already matched must also be noted as in step.
  _noteReceived(received, failures);
  co_return received;
}

QList<SyncChange> SyncService::_changing(const QList<SyncChange>& received) const {
  const SyncSnapshot snapshot = _state.syncSnapshot();
  std::optional<QSet<QString>> historyIds;
  QList<SyncChange> kept;
  for (const SyncChange& change : received) {
    if (change.collection == kHistory) {
      // Deletions of history entries are ignored; entries are only ever added from the server,
      // once per id.
      if (!change.data) continue;
      if (!historyIds) {
        historyIds.emplace();
        historyIds->reserve(_state.history().size());
        for (const HistoryEntryPtr& entry : _state.history()) historyIds->insert(entry->id);
      }
      if (!historyIds->contains(change.id)) kept.append(change);
      continue;
    }
    const SyncCollection* records = snapshot.find(change.collection);
    // The default iterator is only a placeholder; held tests records first, so it is never
    // compared.
    const auto here = records ? records->find(change.id) : SyncCollection::const_iterator();
    const bool held = records && here != records->end();
    if (!change.data) {
      if (held) kept.append(change);
      continue;
    }
    if (!held) {
      kept.append(change);
      continue;
    }
    const QByteArray local = here->second.digest();
    if (change.collection == kSettings) {
      // Received settings may carry only some keys, so the merged result is compared. With
      // {"a":1,"b":2} here, {"b":2} changes nothing and is dropped, while {"b":3} is kept.
      Json merged = here->second.data();
      for (const auto& [key, value] : change.data->items()) merged[key] = value;
      if (syncDigest(merged) != local) kept.append(change);
    } else if (syncDigest(*change.data) != local) {
      kept.append(change);
    }
  }
  return kept;
}

// Digests come from the state after applying, not from the received data, because the two can
// differ, as with merged settings. A record absent here gets no digest. History is left out, as
// _historyMark tracks it instead.
void SyncService::_noteReceived(const QList<SyncChange>& received, const QList<SyncFailure>& failures) {
  // Taken now, before the next wait: an edit made while later slices are in
  // flight must still differ from what is recorded as in step.
  const SyncSnapshot snapshot = _state.syncSnapshot();
  for (const SyncChange& change : received) {
    if (change.collection == kHistory) continue;
    const SyncCollection* records = snapshot.find(change.collection);
    const auto here = records ? records->find(change.id) : SyncCollection::const_iterator();
    std::optional<QByteArray> digest;
    if (records && here != records->end()) digest = here->second.digest();
    _received.insert_or_assign(Pair(change.collection, change.id), std::move(digest));
  }
  // Not applied here: not in step, so the local copy is offered again.
  for (const SyncFailure& failure : failures)
    _received.insert_or_assign(Pair(failure.collection, failure.id), std::nullopt);
}

}  // namespace mp
