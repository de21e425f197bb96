/*
 * Runs a real AppState on a temporary folder and lets a test look at both ends: the documents on
 * disk and the signals of the state. Documents are read and written here as plain files, past the
 * store, so a change in the state shows up in document() only after its write has ended, which
 * flush() or finishWrites() waits for.
 */
#include "support/state_fixture.h"

#include "core/store/file_worker.h"
#include "support/await.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>

namespace mp::test {

// The order of declaration matters: time and _dir stand before store, so virtual time is in place
// and the folder exists when the store opens, and both outlast it.
StateFixture::StateFixture(Time start) : time(start), store(await(Store::at(_dir.path()))) {}

StateFixture::~StateFixture() {
  // Nothing may still be writing into the folder when it is removed.
  try {
    // A failed write is only printed, because an exception leaving a destructor would end the
    // whole test program.
    if (store) flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "state fixture: %s\n", e.what());
  }
}

void StateFixture::putDocument(const QString& key, const Json& value) {
  QFile file(_dir.path() + QLatin1Char('/') + key + QStringLiteral(".json"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write a document");
  file.write(QByteArray::fromStdString(dumpCompact(value)));
}

AppState& StateFixture::load() { return load(desktop.ports()); }

AppState& StateFixture::load(const DesktopPorts& ports) {
  state = await(AppState::loadFrom(store, ports, &http));
  notifications = 0;
  // Connected after loading, so signals sent while loading are not counted. The state is also the
  // context object, so the connection ends with it when a later load() replaces it.
  QObject::connect(state.get(), &AppState::changed, state.get(), [this] { ++notifications; });
  QObject::connect(state.get(), &AppState::minuteTicked, state.get(), [this] { ++notifications; });
  return *state;
}

void StateFixture::flush() { await(store->flush()); }

// The empty job queues behind the writes already handed over; its end means theirs, as long as the
// worker runs jobs in order.
void StateFixture::finishWrites() { await(FileWorker::instance().run<void>([] {})); }

Json StateFixture::document(const QString& key) const {
  QFile file(_dir.path() + QLatin1Char('/') + key + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly)) return Json();
  return parseJson(file.readAll());
}

QStringList StateFixture::documentKeys() const {
  QStringList keys;
  for (const QString& name : QDir(_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    keys.append(name.chopped(5));
  return keys;
}

void StateFixture::clearDocuments() {
  QDir dir(_dir.path());
  for (const QString& name : dir.entryList({QStringLiteral("*.json"), QStringLiteral("*.json.bak")}, QDir::Files))
    dir.remove(name);
}

}  // namespace mp::test
