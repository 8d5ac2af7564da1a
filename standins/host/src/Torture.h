// Torture mode: the scenario runs once without a fault to count the calls of each pass its output
// names (the start entry's toolkit calls, the toolkit calls from the first press on, the
// service-core calls), then once per call k = 1..N of each pass in a fresh child process of
// creo-host with that call failing (e.g. --fail-call k --fail-kind <kind>), --jobs children at
// once, each in a working and temp directory of its own. Each child checks itself (see Checks.h)
// and says so in its last line; the parent also catches crashes, hangs and abnormal ends.
#pragma once

#include "Options.h"

#include <ostream>

namespace creohost {

int runTorture(const HostOptions& options, std::ostream& out);

}  // namespace creohost
