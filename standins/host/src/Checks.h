// The end-of-run verdicts of creo-host.
#pragma once

#include "RunContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace creohost {

// What went wrong with the script: failed steps, failures the scripted user saw (unscripted
// activations, impossible actions, time-outs...), actions never taken, toolkit calls made off
// Creo's user-interface thread.
std::vector<std::string> scriptProblems(const RunContext& context);

// What the run left behind from the first press on: dialogs that still exist, listeners made
// for a showing and never deleted, toolkit objects alive beyond those before the press. Empty
// when no press happened.
std::vector<std::string> leftoverProblems(const RunContext& context);

// What the start entry must leave after a failed call of its own: the result 1, an ERROR line
// in the plug-in log, no command of the application, no dialog, no toolkit object beyond Creo's
// own session object (made at the application's first session query). Taken before the start.
// A failed start undoes nothing, so a command created before the failed call (one whose label or
// icon then failed) may stay; any other command is left behind.
struct StartCheck {
  std::vector<std::string> commandsBefore;
  long objectsBefore = 0;
  std::string failedCall;
  std::uint64_t failedCallNumber = 0;
};

std::vector<std::string> startProblems(const StartCheck& check, const RunContext& context, int startResult);

}  // namespace creohost
