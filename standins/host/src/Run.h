// One creo-host run: set up the world from the scenario, start the application, play the
// steps, report, stop the application.
#pragma once

#include "Options.h"

#include <ostream>

namespace creohost {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;     // the start entry failed or the script found a problem
constexpr int kExitCannotRun = 2;  // bad command line, registration file, scenario or DLL
constexpr int kExitDirty = 10;     // a torture run left something behind (see Torture.h)

// Runs with `options` (one torture run when a fail option is set).
int runHost(const HostOptions& options, std::ostream& out);

// The line every run prints when it pressed a command: the number of toolkit calls from the
// first press to the end of the steps.
constexpr char kCallCountLine[] = "creo-host: toolkit calls from the first press on: ";
// The line every run that pressed prints when the plug-in has loaded the service core: the
// core's calls from the first press (or from the core's load, when that came later) to the end
// of the steps.
constexpr char kCoreCallCountLine[] = "creo-host: service-core calls from the first press on: ";
// The line every run prints after the start entry: the toolkit calls made inside it.
constexpr char kStartCallCountLine[] = "creo-host: toolkit calls of the start entry: ";
// The line a torture run ends with: "clean" or "dirty".
constexpr char kTortureResultLine[] = "creo-host: torture run result: ";

}  // namespace creohost
