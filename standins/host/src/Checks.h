// The end-of-run verdicts of creo-host.
#pragma once

#include "RunContext.h"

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

}  // namespace creohost
