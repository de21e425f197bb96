/*
 * Admits password checks up to a fixed number with an atomic counter.
 */
#include "password_checks.h"

#include "secrets.h"

namespace mps {

PasswordChecks::PasswordChecks(int threads, int admitted)
    : pool_(std::size_t(threads)), admitted_(admitted), standIn_(hashPassword(randomToken())) {}

PasswordChecks::~PasswordChecks() { pool_.join(); }

bool PasswordChecks::admit() {
  int now = taken_.load();
  // A failed exchange reloads `now`, so the limit is tested again.
  while (now < admitted_)
    if (taken_.compare_exchange_weak(now, now + 1)) return true;
  return false;
}

void PasswordChecks::done() { --taken_; }

}  // namespace mps
