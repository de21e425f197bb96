// Writes one store key in a tight loop until killed, printing the sequence
// number of every write that has completed. Started by store_crash_test.
#include "core/async/spawn.h"
#include "core/store/store.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

mp::Json document(int seq) {
  mp::Json doc = mp::Json::object();
  doc["seq"] = seq;
  doc["pad"] = std::string(static_cast<std::size_t>((seq * 7919) % 60000), static_cast<char>('a' + seq % 26));
  doc["end"] = seq;
  return doc;
}

QCoro::Task<> writeForever(QString folder) {
  auto opening = mp::Store::at(folder);
  auto store = co_await std::move(opening);
  for (int seq = 0;; ++seq) {
    store->write(QStringLiteral("crash"), document(seq), mp::Duration(0));
    auto flushing = store->flush();
    co_await std::move(flushing);
    std::printf("%d\n", seq);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  mp::spawn(writeForever(QString::fromLocal8Bit(argv[1])), QStringLiteral("crash child"));
  return app.exec();
}
