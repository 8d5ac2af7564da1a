/*
 * Routes every client call through the single Service. call logs the arguments, takes a fault from
 * the fault table or the numbered-call schedule, sleeps for its delay, and then either answers the
 * fault's own reply or runs answer and lets the fault rewrite the result. reset rebuilds the
 * scenario, saved state, call log, faults, sessions and sign-in flow, and swaps the new scenario,
 * world and store in under the mutex only at the end. A start failure is kept in startError, and
 * every later answer fails with it. answer checks the arguments, requires Initialize first, runs
 * the sign-in functions without holding the mutex, and maps the token argument to a user for
 * account calls. The remaining public methods are test hooks for the sign-in flow, tokens, faults
 * and the status report.
 */
#include "Service.h"

#include "Documents.h"
#include "JsonReader.h"
#include "Platform.h"
#include "TextRegistry.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace sorvakstandin {
namespace {

using nlohmann::json;

// Reads in binary mode, so the scenario bytes reach readScenario unchanged. The DocumentError is
// caught by reset and kept as startError.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentError("scenario file cannot be read: " + pathToUtf8(path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A numbered fault given through the environment, for a process whose core is loaded only
// after the fault is chosen: SORVAK_STANDIN_FAIL_CALL (k) and SORVAK_STANDIN_FAIL_RULE.
void numberedFaultFromEnvironment(CallNumbering& numbering) {
  // The number must be 1 to 18 decimal digits and not zero, so "000" is rejected and "007" fails
  // call 7. Eighteen digits stay below the int64 maximum, so stoll cannot overflow. Without
  // SORVAK_STANDIN_FAIL_RULE, the default rule is used.
  const std::optional<std::filesystem::path> number = environmentPath("SORVAK_STANDIN_FAIL_CALL");
  if (!number) return;
  const std::string text = pathToUtf8(*number);
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoll(text) == 0) {
    throw DocumentError("SORVAK_STANDIN_FAIL_CALL: a call number from 1 on, not \"" + text + "\"");
  }
  const std::optional<std::filesystem::path> rule = environmentPath("SORVAK_STANDIN_FAIL_RULE");
  numbering.failCallNumber(std::stoll(text), rule ? pathToUtf8(*rule) : CallNumbering::kDefaultRule);
}

// Does nothing without a fault or with a delay of zero or less.
void pause(const std::optional<FaultRule>& fault) {
  if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
}

}  // namespace

Service& Service::instance() {
  static Service* service = new Service();
  return *service;
}

// Loads from the environment or the built-in defaults. A failure is not thrown; it only leaves
// startError set.
Service::Service() { reset(nullptr, nullptr); }

// The state directory comes from the explicit argument, else SORVAK_STANDIN_STATE, else the
// platform default.
bool Service::reset(const char* scenarioText, const char* stateDirectory) {
  std::filesystem::path directory;
  if (stateDirectory != nullptr) {
    directory = pathFromUtf8(stateDirectory);
  } else {
    directory = environmentPath("SORVAK_STANDIN_STATE").value_or(defaultStateDirectory());
  }

  std::string error;
  // Cleared first, so a numbered fault from an earlier reset cannot survive this one, even when
  // the new scenario fails.
  numbered.clear();
  Scenario parsed;
  World opened;
  StateStore opening;
  try {
    // Scenario text precedence is the explicit text, then the SORVAK_STANDIN_SCENARIO file, then
    // the built-in scenario.
    std::string text = builtInScenario();
    if (scenarioText != nullptr) {
      text = scenarioText;
    } else if (std::optional<std::filesystem::path> file = environmentPath("SORVAK_STANDIN_SCENARIO")) {
      text = readFile(*file);
    }
    parsed = readScenario(text);
    opened = opening.open(directory, parsed.world, parsed.worldDigest);
    // The environment fault is read only when no scenario text was passed in. An exception skips
    // the remaining steps, but the reset still goes on with whatever was parsed, and the error is
    // recorded.
    if (scenarioText == nullptr) numberedFaultFromEnvironment(numbered);
  } catch (const std::exception& e) {
    error = e.what();
  }

  // The call log file goes in the state directory only when that directory exists; otherwise
  // restart gets an empty path.
  std::error_code ignored;
  calls.restart(std::filesystem::is_directory(directory, ignored) ? directory / "calls.jsonl"
                                                                  : std::filesystem::path());
  faults.clear();
  for (const FaultRule& rule : parsed.faults) faults.add(rule);
  // Old tokens and any pending sign-in do not carry over a reset. The message given to restart
  // names the reset as the cancel reason.
  sessions.revokeAll();
  signIn.restart(parsed.signIn, "sign-in cancelled: the core was reset");
  TextRegistry::instance().resetCounters();

  // Only the final swap holds the mutex. Settings return to their defaults, so the client must
  // call Initialize again before most calls succeed.
  std::lock_guard<std::mutex> lock(mutex);
  startError = error;
  scenario = std::move(parsed);
  world = std::move(opened);
  store = std::move(opening);
  settings = CoreSettings{};
  return error.empty();
}

// If both the table and the numbered schedule yield a rule, the numbered one wins. The delay
// happens before answering. An answersInstead rule is applied to an empty Reply without running
// answer, and an exception from answer becomes an "internal error" failure.
Reply Service::call(Function function, const Arguments& arguments) {
  calls.record(functionName(function), arguments);
  std::optional<FaultRule> fault = faults.take(function);
  if (std::optional<FaultRule> numberedFault = numbered.take(function)) fault = numberedFault;
  pause(fault);
  if (fault && fault->answersInstead()) return fault->apply(Reply{});
  Reply reply;
  try {
    reply = answer(function, arguments);
  } catch (const std::exception& e) {
    reply = Reply::fail(std::string("internal error: ") + e.what());
  }
  return fault ? fault->apply(std::move(reply)) : reply;
}

// With no reply to carry an error, the table fault only adds its delay. A numbered match drops the
// setter, and bad arguments are silently ignored. Setters skip the startError and Initialize
// checks.
void Service::callWithoutReply(Function function, const Arguments& arguments) {
  calls.record(functionName(function), arguments);
  pause(faults.take(function));
  if (numbered.take(function)) return;
  if (!argumentProblem(arguments).empty()) return;
  std::lock_guard<std::mutex> lock(mutex);
  applySetter(function, arguments);
}

// The lock covers only the checks. Initialize is allowed before initialization but not after a
// start error. The sign-in cases run unlocked because authorize and logout take the mutex
// themselves and signIn.complete can wait.
Reply Service::answer(Function function, const Arguments& arguments) {
  const std::string problem = argumentProblem(arguments);
  if (!problem.empty()) return Reply::fail(problem);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!startError.empty()) return Reply::fail("sorvak stand-in cannot start: " + startError);
    if (function == Function::Initialize) return initialize(arguments.at(0).text);
    if (!settings.initialized) return Reply::fail(kNotInitialized);
  }
  switch (function) {
    case Function::LocalAuthFlowAuthorize:
      return authorize(0);
    case Function::LocalAuthFlowAuthorizeWithTimeout:
      return authorize(arguments.at(0).signedValue);
    case Function::LocalAuthFlowComplete:
      return signIn.complete();
    case Function::LocalAuthFlowGenerateAccessToken:
      return generateAccessToken(arguments.at(0).text);
    case Function::LocalAuthFlowLogout:
      return logout();
    default:
      break;
  }
  // These two calls need no session. Every other call treats argument 0 as the access token, and
  // an unknown token answers 401.
  std::lock_guard<std::mutex> lock(mutex);
  if (function == Function::SetExternalServer) return setExternalServer(arguments.at(0).text);
  if (function == Function::ListSupportedFileTypes) return supportedFileTypes();
  const std::optional<std::int64_t> userId = sessions.userOf(arguments.at(0).text);
  if (!userId) return Reply::fail(httpError(401, "Unauthorized"));
  return accountCall(function, *userId, arguments);
}

// The visit is recorded in the call log under a name of its own before the sign-in flow sees it.
bool Service::browserVisit(const std::string& address) {
  Arguments arguments{Argument::fromCString(address.c_str())};
  calls.record("SorvakStandinBrowserVisit", arguments);
  return signIn.visit(address);
}

bool Service::finishSignIn(const std::optional<std::string>& error) { return signIn.finish(error); }

std::int64_t Service::waitingCompletions() const { return signIn.waiting(); }

void Service::expireTokens() { sessions.revokeAll(); }

// Parse and rule errors report false instead of throwing.
bool Service::addFault(const std::string& ruleJson) {
  try {
    faults.add(readFaultRule(json::parse(ruleJson), "fault"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Service::clearFaults() { faults.clear(); }

std::string Service::callLog() const { return calls.toJson(); }

// The settings snapshot is taken under the mutex. The sign-in and string counters are read after
// it is released, because those members have their own locks. Optional settings that were never
// set appear as null.
std::string Service::status() const {
  json out;
  {
    std::lock_guard<std::mutex> lock(mutex);
    out = {{"initialized", settings.initialized},
           {"startError", startError},
           {"stateDirectory", pathToUtf8(store.directory())},
           {"externalServer",
            {{"LoginURL", settings.server.loginUrl},
             {"ServerURL", settings.server.serverUrl},
             {"ClientID", settings.server.clientId},
             {"Audience", settings.server.audience}}},
           {"logFile", settings.logFile ? json(*settings.logFile) : json()},
           {"logLevel", settings.logLevel ? json(*settings.logLevel) : json()},
           {"debugMode", settings.debugMode ? json(*settings.debugMode) : json()},
           {"usRegion", settings.usRegion ? json(*settings.usRegion) : json()},
           {"disableStdStreams", settings.disableStdStreams ? json(*settings.disableStdStreams) : json()},
           {"serviceInfo", settings.serviceInfo},
           {"revisions", world.revisions.size()}};
  }
  out["signIn"] = {{"pending", signIn.pending()}, {"waiting", signIn.waiting()}};
  out["strings"] = {{"outstanding", TextRegistry::instance().outstanding()},
                    {"unknownFrees", TextRegistry::instance().unknownReleases()}};
  return compact(out);
}

}  // namespace sorvakstandin
