#pragma once

#include <functional>

namespace mp {

class PhoneHub;
struct Settings;

// The local-network receiver as the phone settings switch it: whether it runs,
// and how to start and stop it. Empty functions mean there is no receiver.
struct PhoneLanSwitch {
  std::function<bool()> running;
  std::function<void()> start;
  std::function<void()> stop;
};

// Copies `phoneKeepHours` into the hub, then runs the receiver exactly while
// `phoneEnabled` and `phoneLan` are both on. Called at start-up and after every
// change of the phone settings; does nothing without a hub.
void applyPhoneSettings(const Settings& settings, PhoneHub* hub, const PhoneLanSwitch& lan = {});

}  // namespace mp
