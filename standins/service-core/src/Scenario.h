// What a scenario sets: the service's data, how sign-in and sign-out behave, the supported
// file types, and faults.
#pragma once

#include "Faults.h"
#include "Model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvakstandin {

enum class SignInMode { Browser, Immediate, Delay, Manual };

struct SignInSettings {
  SignInMode mode = SignInMode::Browser;
  std::int64_t userId = 0;       // who signs in; 0: the first user of the first account
  std::int64_t delayMs = 0;      // Delay mode
  std::int64_t minuteMs = 60000;  // how long a "minute" of a sign-in time-out lasts
  std::int64_t defaultTimeoutMinutes = 5;
  std::optional<std::string> error;  // a completed sign-in answers this error instead of tokens
};

struct Scenario {
  World world;
  std::string worldDigest;  // saved state is reused only for the same accounts
  SignInSettings signIn;
  bool revocationFails = false;
  std::vector<std::string> supportedFileTypes;
  std::string webAddress;  // empty: the configured ServerURL
  std::vector<FaultRule> faults;
};

// Throws DocumentError.
Scenario readScenario(const std::string& text);
const std::string& builtInScenario();

}  // namespace sorvakstandin
