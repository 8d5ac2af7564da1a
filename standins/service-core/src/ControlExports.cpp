// The stand-in's own exports for tests, creo-host and the example program.
#include <sorvak_standin/Controls.h>

#include "Service.h"
#include "TextRegistry.h"

#include <string>

namespace {

using sorvakstandin::Service;
using sorvakstandin::TextRegistry;

// Runs body and turns any exception into the given failure value, so nothing thrown crosses the C
// boundary. For example, SorvakStandinCallCount answers -1 and the text exports answer null.
template <typename Result, typename Body>
Result guarded(Result failed, Body body) {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

}  // namespace

extern "C" {

int SorvakStandinReset(const char* scenarioJson, const char* stateDirectory) {
  // Answers 0 both when the service refuses the scenario or state directory and when it throws.
  return guarded(0, [&] { return Service::instance().reset(scenarioJson, stateDirectory) ? 1 : 0; });
}

int SorvakStandinBrowserVisit(const char* url) {
  if (url == nullptr) return 0;
  return guarded(0, [&] { return Service::instance().browserVisit(url) ? 1 : 0; });
}

int SorvakStandinCompleteSignIn(void) {
  // Passing no error text tells finishSignIn to end the sign-in with tokens.
  return guarded(0, [] { return Service::instance().finishSignIn(std::nullopt) ? 1 : 0; });
}

int SorvakStandinFailSignIn(const char* error) {
  // A null or empty error becomes "sign-in failed", so a failed sign-in always carries a reason.
  const std::string text = error == nullptr || *error == 0 ? "sign-in failed" : error;
  return guarded(0, [&] { return Service::instance().finishSignIn(text) ? 1 : 0; });
}

int64_t SorvakStandinWaitingCompletions(void) {
  return guarded<int64_t>(0, [] { return Service::instance().waitingCompletions(); });
}

void SorvakStandinExpireTokens(void) {
  // The lambda returns a dummy 0 only so guarded has a Result type to deduce; the value is
  // discarded.
  guarded(0, [] {
    Service::instance().expireTokens();
    return 0;
  });
}

int SorvakStandinSetFault(const char* faultJson) {
  if (faultJson == nullptr) return 0;
  return guarded(0, [&] { return Service::instance().addFault(faultJson) ? 1 : 0; });
}

void SorvakStandinClearFaults(void) {
  guarded(0, [] {
    Service::instance().clearFaults();
    return 0;
  });
}

int SorvakStandinFailCallNumber(int64_t k, const char* ruleJson) {
  // Answers 1 only when failCallNumber does not throw. A k below 1 or a bad rule raises
  // DocumentError and turns the answer into 0. A null rule falls back to kDefaultRule.
  return guarded(0, [&] {
    Service::instance().numbering().failCallNumber(
        k, ruleJson == nullptr ? sorvakstandin::CallNumbering::kDefaultRule : ruleJson);
    return 1;
  });
}

void SorvakStandinMarkCallCount(void) {
  guarded(0, [] {
    Service::instance().numbering().mark();
    return 0;
  });
}

int64_t SorvakStandinCallCount(void) {
  return guarded<int64_t>(-1, [] { return Service::instance().numbering().count(); });
}

char* SorvakStandinFailedCall(void) {
  return guarded<char*>(nullptr, []() -> char* {
    const std::optional<std::string> function = Service::instance().numbering().failedFunction();
    // Answers null both before the numbered fault fires and on any failure. A returned text counts
    // as outstanding until it is released.
    return function ? TextRegistry::instance().allocate(*function) : nullptr;
  });
}

char* SorvakStandinCallLog(void) {
  return guarded<char*>(nullptr, [] { return TextRegistry::instance().allocate(Service::instance().callLog()); });
}

char* SorvakStandinStatus(void) {
  return guarded<char*>(nullptr, [] { return TextRegistry::instance().allocate(Service::instance().status()); });
}

// These two counters are read directly, without guarded.
int64_t SorvakStandinOutstandingStrings(void) { return TextRegistry::instance().outstanding(); }

int64_t SorvakStandinUnknownFrees(void) { return TextRegistry::instance().unknownReleases(); }

}  // extern "C"
