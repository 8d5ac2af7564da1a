// Torture mode: the scenario runs once without a fault to count the toolkit calls from the first
// press on, then once per call k = 1..N in a fresh child process of creo-host with that call
// failing (--fail-call k --fail-kind <kind>). Each child checks itself (no dialog left, every
// listener made for a showing deleted, live toolkit objects back to their number before the
// press, nothing escaped into Creo) and says so in its last line; the parent also catches
// crashes and abnormal ends.
#pragma once

#include "Options.h"

#include <ostream>

namespace creohost {

int runTorture(const HostOptions& options, std::ostream& out);

}  // namespace creohost
