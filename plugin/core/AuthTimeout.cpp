// The sign-in time-out property, read at every start of a sign-in.
#include "NubrixInstance.h"

#include "Logging.h"
#include "PelorinProperties.h"

#include <stdexcept>

namespace {
// The property is read through PelorinProperties::get each time authTimeoutOverride runs.
constexpr char kTimeoutProperty[] = "pelorin_creo_auth_timeout";
// Both bounds are inclusive, so 1 and 30 are accepted.
constexpr std::int64_t kFewestMinutes = 1;
constexpr std::int64_t kMostMinutes = 30;

// std::stoll skips leading whitespace and takes a sign, so " 5" and "+5" parse. "5 " fails the
// length check, and text that is not a number or is too large throws, which gives false.
bool parseWholeNumber(const std::string& value, std::int64_t& number) {
  try {
    size_t used = 0;
    const long long parsed = std::stoll(value, &used, 10);
    if (used != value.size()) {
      return false;  // unexpected trailing characters
    }
    number = parsed;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

// An empty value gives false without a warning. For example, "45" parses but exceeds 30, so it
// gives a warning and false, and `minutes` is left untouched.
bool parseAuthTimeoutMinutes(const std::string& value, std::int64_t& minutes) {
  if (value.empty()) {
    return false;
  }
  std::int64_t number = 0;
  if (parseWholeNumber(value, number) && number >= kFewestMinutes && number <= kMostMinutes) {
    minutes = number;
    return true;
  }
  logWarning("NubrixInstance: invalid value for ", kTimeoutProperty, "=\"", value,
             "\"; expected an integer between 1 and 30 minutes.");
  return false;
}

// `minutes` is only written when true is returned.
bool authTimeoutOverride(std::int64_t& minutes) {
  if (!parseAuthTimeoutMinutes(PelorinProperties::get(kTimeoutProperty), minutes)) {
    return false;
  }
  logInfo("NubrixInstance: local auth timeout override=", minutes, " minute(s).");
  return true;
}
