#pragma once
// The browser pages of the sign-in: the form that links a device, and the outcome.

#include <string>

namespace mps {

std::string signInForm(const std::string& state, const std::string& device, const std::string& problem);
std::string signInOutcome(const std::string& title, const std::string& sentence);

}  // namespace mps
