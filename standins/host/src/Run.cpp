/*
 * Drives one host run from its inputs to an exit code. runHost reads the registration and
 * scenario, optionally enters a working directory, prepares process and session, and loads the
 * application. It then calls the start entry with counting and an optional numbered fault, and
 * prints the ribbon. It plays the steps only after a clean start, prints records, and calls the
 * stop entry only when start returned 0. verdict turns the RunContext's problems, leftovers and
 * escapes into the result line and one of the exit codes.
 */
#include "Run.h"

#include "Application.h"
#include "Checks.h"
#include "HostScenario.h"
#include "Platform.h"
#include "Registration.h"
#include "RunSetup.h"
#include "ServiceCore.h"
#include "Steps.h"
#include "Transcript.h"

#include <creo_standin/Calls.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>

#include <memory>
#include <optional>

namespace creohost {
namespace {

// Any kind other than processor or runtime is handed to toolkitFault as its name.
creostandin::Fault faultOfKind(const std::string& kind) {
  if (kind == "processor") {
    return creostandin::processorFault();
  }
  if (kind == "runtime") {
    return creostandin::runtimeFault("injected fault");
  }
  return creostandin::toolkitFault(kind);
}

std::string narrowText(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    // Each character outside 1..127, including NUL, becomes '?', so the output is plain ASCII.
    out.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

void printProblems(Transcript& transcript, const std::string& title, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) {
    transcript.line("[" + title + "] " + problem);
  }
}

// What the failing call of a torture run was, for its result line.
std::string failedCallText(std::uint64_t number) {
  // Finds the call by its sequence number; a number beyond the calls made yields "never made",
  // e.g. number 40 when only 12 calls happened.
  for (const creostandin::CallRecord& call : creostandin::callLog()) {
    if (call.sequence == number) {
      return "call " + std::to_string(number) + " " + call.call + (call.object.empty() ? "" : " (" + call.object + ")");
    }
  }
  return "call " + std::to_string(number) + " never made";
}

std::string failedCoreCallText(std::uint64_t number) {
  // With no function reported, the text reads e.g. "core call 3 never made".
  const std::optional<std::string> function = service::failedCall();
  return "core call " + std::to_string(number) + " " + function.value_or("never made");
}

struct Loaded {
  Registration registration;
  HostScenario scenario;
};

std::optional<Loaded> readInputs(const HostOptions& options, Transcript& transcript) {
  try {
    // The registration is read first; the scenario is optional and otherwise stays an empty
    // HostScenario. Any exception from either is printed and becomes nullopt, which runHost maps
    // to kExitCannotRun.
    Loaded loaded{readRegistration(pathFromUtf8(options.registration)), HostScenario()};
    if (options.scenario) {
      loaded.scenario = readHostScenario(pathFromUtf8(*options.scenario));
    }
    return loaded;
  } catch (const std::exception& error) {
    transcript.line(std::string("creo-host: ") + error.what());
    return std::nullopt;
  }
}

bool enterWorkdir(const std::string& workdir, Transcript& transcript) {
  try {
    // create_directories does nothing when the folder exists; current_path then changes directory
    // for the whole process, and later relative files such as the plug-in log are placed there.
    std::filesystem::create_directories(pathFromUtf8(workdir));
    std::filesystem::current_path(pathFromUtf8(workdir));
    return true;
  } catch (const std::exception& error) {
    transcript.line("creo-host: cannot work in " + workdir + ": " + error.what());
    return false;
  }
}

struct Counts {
  std::uint64_t toolkit = 0;
  // Stays empty when the service core was never loaded, so its count line is left out.
  std::optional<long long> core;
};

// Prints the problems and the result line; gives the exit code.
int verdict(const HostOptions& options, RunContext& context, const std::vector<std::string>& leftovers,
            const Counts& counts, int startResult, const StartCheck& start) {
  Transcript& transcript = context.transcript;
  const std::vector<std::string> problems = scriptProblems(context);
  printProblems(transcript, "problem", problems);
  printProblems(transcript, "left behind", leftovers);
  printProblems(transcript, "escaped into Creo", context.escapes);
  // Counts are printed only after a press, since counting starts at the first press.
  if (context.pressed) {
    transcript.line(kCallCountLine + std::to_string(counts.toolkit));
    if (counts.core) {
      transcript.line(kCoreCallCountLine + std::to_string(*counts.core));
    }
  }
  // Three verdicts are tried in order: start-entry torture run, steps torture run, normal run.
  // Torture runs judge leftovers and escapes rather than script problems, and exit with kExitDirty
  // instead of kExitFailed.
  if (options.failStartCall != 0) {
    const std::vector<std::string> startLeft = startProblems(start, context, startResult);
    printProblems(transcript, "start check", startLeft);
    const bool clean = startLeft.empty() && context.escapes.empty();
    transcript.line(kTortureResultLine + std::string(clean ? "clean" : "dirty") + "; start " + start.failedCall);
    return clean ? kExitOk : kExitDirty;
  }
  if (tortureRun(options)) {
    const bool clean = leftovers.empty() && context.escapes.empty();
    // When both fault options are set, failCall is the one named.
    transcript.line(kTortureResultLine + std::string(clean ? "clean" : "dirty") + "; " +
                    (options.failCall != 0 ? failedCallText(options.failCall)
                                           : failedCoreCallText(options.failCoreCall)));
    return clean ? kExitOk : kExitDirty;
  }
  // A normal run passes only when start returned 0 and no problem, leftover or escape was found.
  const bool ok = startResult == 0 && problems.empty() && leftovers.empty() && context.escapes.empty();
  transcript.line(std::string("creo-host: ") + (ok ? "run passed" : "run FAILED"));
  return ok ? kExitOk : kExitFailed;
}

}  // namespace

int runHost(const HostOptions& options, std::ostream& out) {
  Transcript transcript(out);
  // Files named on the command line are read before the working directory changes.
  std::optional<Loaded> inputs = readInputs(options, transcript);
  if (!inputs) {
    return kExitCannotRun;
  }
  if (options.workdir && !enterWorkdir(*options.workdir, transcript)) {
    return kExitCannotRun;
  }
  const Registration& registration = inputs->registration;
  const HostScenario& scenario = inputs->scenario;

  RunContext context(transcript);
  context.failCall = options.failCall;
  // The kind is translated even without a fault number; it only takes effect once a number arms
  // it.
  context.fault = faultOfKind(options.failKind);
  context.ownTemp = options.ownTemp;
  context.failCoreCall = options.failCoreCall;
  // Created here, so its folder is removed when runHost returns, including on the early returns
  // below.
  RunFolder folder;
  std::unique_ptr<Application> application;
  try {
    // Order matters: the process environment is set before the DLL loads, and the UI thread and
    // text directory are set before the session.
    prepareProcess(scenario, folder, context);
    creostandin::markUiThread();
    creostandin::setTextDirectory(pathToUtf8(registration.textDir));
    prepareSession(scenario, context);
    creostandin::setNavigationListener([&transcript](const std::string& url) {
      transcript.catchUp();
      if (service::browserVisit(url)) {
        transcript.line("[service] the browser visit completed the sign-in");
      }
    });
    transcript.line("creo-host: starting \"" + registration.name + "\" (" + pathToUtf8(registration.execFile.filename()) +
                    ")");
    // A load failure throws and ends the run with kExitCannotRun before any start entry is called.
    application = std::make_unique<Application>(registration.execFile);
  } catch (const std::exception& error) {
    transcript.line(std::string("creo-host: ") + error.what());
    return kExitCannotRun;
  }

  // The start entry's own calls are counted (and a start torture run faults one of them).
  StartCheck startCheck{creostandin::commandNames(), creostandin::liveObjects(), std::string()};
  // Clearing the log right before start makes the callCount below cover only the start entry's
  // calls.
  creostandin::clearCallLog();
  if (options.failStartCall != 0) {
    creostandin::failCallNumber(options.failStartCall, context.fault);
  }
  StartResult started;
  try {
    // Anything thrown out of the start entry is recorded as an escape rather than ending the run.
    started = application->start("creo-host");
  } catch (...) {
    context.escapes.push_back("user_initialize_plus: " + currentExceptionKind());
  }
  const std::uint64_t startCalls = creostandin::callCount();
  if (options.failStartCall != 0) {
    startCheck.failedCall = failedCallText(options.failStartCall);
    startCheck.failedCallNumber = options.failStartCall;
    // Faults are cleared after the start entry, so the stop entry and later calls are not faulted.
    creostandin::clearFaults();
  }
  transcript.catchUp();
  transcript.line("creo-host: user_initialize_plus returned " + std::to_string(started.result));
  transcript.line(kStartCallCountLine + std::to_string(startCalls));
  if (!started.errorText.empty()) {
    transcript.line("creo-host: the application's error text: " + narrowText(started.errorText));
  }
  // The ribbon as the designer sees it after start-up: each command with its texts and icon.
  for (const std::string& name : creostandin::commandNames()) {
    const std::optional<creostandin::CommandInfo> command = creostandin::commandInfo(name);
    // Names without command info are skipped rather than printed.
    if (!command) {
      continue;
    }
    transcript.line("[ribbon] " + name + ": label \"" + command->label + "\", help \"" + command->help +
                    "\", description \"" + command->description + "\", icon " +
                    (command->icon.empty() ? std::string("(none)") : command->icon));
  }

  // Steps run only after a successful start outside a start torture run; the other branches just
  // explain the skip.
  if (started.result == 0 && options.failStartCall == 0) {
    runSteps(scenario.steps, context);
  } else if (started.result != 0 && !scenario.steps.empty()) {
    transcript.line("creo-host: the application did not start; its steps are skipped");
  } else if (!scenario.steps.empty()) {
    transcript.line("creo-host: a start-entry torture run; its steps are skipped");
  }
  transcript.catchUp();
  Counts counts;
  // Taken after the steps and before the records and the stop entry, so they cover the first press
  // through the end of the steps.
  counts.toolkit = creostandin::callCount();
  if (service::loaded()) {
    counts.core = service::callCount();
  }
  // Leftovers are checked before the stop entry; afterStopProblems adds the checks that need it to
  // have run.
  std::vector<std::string> leftovers = leftoverProblems(context);

  if (service::loaded()) {
    printRecord("service", context);
  }
  if (options.printCalls) {
    printRecord("calls", context);
  }
  if (started.result == 0) {
    // Creo stops only applications that started.
    try {
      application->stop();
    } catch (...) {
      context.escapes.push_back("user_terminate_plus: " + currentExceptionKind());
    }
    transcript.line("creo-host: user_terminate_plus called");
  }
  transcript.catchUp();
  // After the stop entry, so its lines are in.
  if (options.printLog || scenario.printLog) {
    printRecord("log", context);
  }
  // Both listeners are removed before the final checks, so none can call back into transcript or
  // context after runHost returns.
  creostandin::setNavigationListener(nullptr);
  creostandin::setFaultListener(nullptr);
  for (std::string& problem : afterStopProblems(context)) {
    leftovers.push_back(std::move(problem));
  }

  return verdict(options, context, leftovers, counts, started.result, startCheck);
}

}  // namespace creohost
