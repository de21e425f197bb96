#include "core/ids.h"

#include <QRandomGenerator>
#include <QUuid>

#include <random>

namespace mp {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

QString toBase36(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  char buf[16];
  int i = sizeof buf;
  do {
    buf[--i] = kDigits[value % 36];
    value /= 36;
  } while (value);
  return QString::fromLatin1(buf + i, static_cast<qsizetype>(sizeof buf - i));
}

QString newHistoryId(Time at) {
  // One general-purpose generator per thread (stored lists are read on threads
  // of their own): the id only needs to be unique in practice.
  thread_local std::mt19937 generator(QRandomGenerator::system()->generate());
  std::uniform_int_distribution<std::uint32_t> below(0, 2147483646u);
  const std::int64_t us = at.us();
  return (us < 0 ? QStringLiteral("-") + toBase36(static_cast<std::uint64_t>(-us)) : toBase36(static_cast<std::uint64_t>(us))) +
         toBase36(below(generator));
}

}  // namespace mp
