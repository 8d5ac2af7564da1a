#include "Steps.h"

#include "Conditions.h"
#include "Platform.h"
#include "ServiceCore.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>
#include <pfcExceptions.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace creohost {
namespace {

namespace dialogs = creostandin::dialogs;
using nlohmann::json;

constexpr auto kPoll = std::chrono::milliseconds(10);

void fail(RunContext& context, std::size_t index, const std::string& what) {
  // Steps are numbered from 1 in messages, so index 0 reads "step 1".
  const std::string text = "step " + std::to_string(index + 1) + ": " + what;
  context.stepFailures.push_back(text);
  context.transcript.line("[step failed] " + text);
}

// The first press starts the stretch that torture runs count and fault.
void beforeFirstPress(RunContext& context) {
  // Only the first press takes the snapshots and arms faults; later presses return here.
  if (context.pressed) {
    return;
  }
  context.pressed = true;
  context.objectsBefore = creostandin::liveObjects();
  context.listenersBefore = dialogs::liveListeners();
  context.acceleratorBefore = creostandin::configOption(kAcceleratorOption).value_or(std::string());
  context.modelFolderFiles = modelFolderFiles();
  // Clearing the log here makes the toolkit fault number and call count relative to the first
  // press.
  creostandin::clearCallLog();
  if (context.failCall != 0) {
    // Runs on the thread of the faulted call, hence the atomics in RunContext. It records the log
    // size (0 when unreadable) and the last dialog event, and sets faultFired last.
    creostandin::setFaultListener([&context] {
      std::error_code unreadable;
      const std::uintmax_t size = std::filesystem::file_size(context.pluginLog, unreadable);
      context.faultLogSize = unreadable ? 0 : size;
      context.faultDialogEvent = dialogs::lastEventSequence();
      context.faultFired = true;
    });
    creostandin::failCallNumber(context.failCall, context.fault);
  }
  // The core counts from here, or from its load when the plug-in loads it later: a core that is
  // not loaded yet takes the numbered fault from the environment at its first use.
  if (service::loaded()) {
    service::markCallCount();
    if (context.failCoreCall != 0 && !service::failCallNumber(context.failCoreCall)) {
      context.transcript.line("creo-host: the service core refused the numbered fault");
    }
  } else if (context.failCoreCall != 0) {
    // The core is not loaded yet, so the number goes through the environment for the core to pick
    // up at its first use.
    setEnvironment("SORVAK_STANDIN_FAIL_CALL", std::to_string(context.failCoreCall));
  }
}

// In a fault run, once the fault may have struck (a toolkit fault was raised; a core fault is not
// announced, so from the first press on), a wait can stop early when nothing is left that could
// make its condition come true: no dialog exists (no activation, no loop, no worker behind one)
// and no thread waits in the core's sign-in, for a whole second on end.
constexpr auto kIdleBeforeGivingUp = std::chrono::seconds(1);

bool nothingLeftToWaitFor(const RunContext& context) {
  // A core fault counts as possibly struck from the first press on, since it is not announced.
  const bool faulted = context.faultFired || (context.failCoreCall != 0 && context.pressed);
  return faulted && dialogs::existingDialogs().empty() && service::waitingCompletions() == 0;
}

void press(const Step& step, std::size_t index, RunContext& context) {
  beforeFirstPress(context);
  context.transcript.line("[press] " + step.text);
  try {
    if (!creostandin::pressCommand(step.text)) {
      fail(context, index, "no command \"" + step.text + "\" with a listener to press");
    }
  } catch (...) {
    const std::string kind = currentExceptionKind();
    context.escapes.push_back("the listener of " + step.text + ": " + kind);
    fail(context, index, "an exception escaped the command's listener: " + kind);
  }
}

enum class WaitEnd { Held, TimedOut, GaveUp };

WaitEnd waitUntil(const Condition& condition, long milliseconds, const RunContext& context) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(milliseconds);
  auto idleSince = start;
  bool idle = false;
  // The condition is checked before the deadline, so one already true returns Held even with a 0
  // ms timeout.
  while (!condition()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return WaitEnd::TimedOut;
    }
    // The idle clock restarts whenever something could still make progress; at 10 ms polls it
    // takes about 100 idle polls in a row, one full second, to give up.
    if (!nothingLeftToWaitFor(context)) {
      idle = false;
    } else if (!idle) {
      idle = true;
      idleSince = now;
    } else if (now - idleSince >= kIdleBeforeGivingUp) {
      return WaitEnd::GaveUp;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return WaitEnd::Held;
}

std::string argumentText(const json& argument) {
  // Numeric fields are preferred in this order, then a string text field, else the whole argument;
  // dump() keeps the quotes on strings.
  for (const char* number : {"uint64", "int64", "byte"}) {
    if (argument.contains(number)) {
      return argument.at(number).dump();
    }
  }
  if (argument.contains("text") && argument.at("text").is_string()) {
    return argument.at("text").dump();
  }
  return argument.dump();
}

std::string serviceCalls() {
  const auto log = service::callLogJson();
  if (!log) {
    return "(the service core is not loaded)\n";
  }
  // Parses without throwing; malformed input gives a discarded value, which fails the array check.
  const json calls = json::parse(*log, nullptr, false);
  if (!calls.is_array()) {
    return "(unreadable call log)\n";
  }
  std::string out;
  for (const json& call : calls) {
    std::string line = call.value("function", std::string("?")) + "(";
    // A call without args prints as "function()".
    const json args = call.value("args", json::array());
    for (std::size_t i = 0; i < args.size(); ++i) {
      line += (i == 0 ? "" : ", ") + argumentText(args[i]);
    }
    out += line + ")\n";
  }
  return out.empty() ? "(no calls)\n" : out;
}

std::string toolkitCalls() {
  std::string out;
  for (const creostandin::CallRecord& call : creostandin::callLog()) {
    out += "#" + std::to_string(call.sequence) + " " + call.call + (call.object.empty() ? "" : " (" + call.object + ")") +
           (call.offUiThread ? " [off the UI thread]" : "") + (call.repetition ? " [loop repetition]" : "") + "\n";
  }
  return out.empty() ? "(no calls)\n" : out;
}

std::string currentDialogs() {
  std::string out;
  for (const std::string& name : dialogs::existingDialogs()) {
    if (const auto view = dialogs::dialog(name)) {
      out += dialogs::render(*view);
    }
  }
  return out.empty() ? "(no dialog)\n" : out;
}

}  // namespace

std::map<std::filesystem::path, std::set<std::string>> modelFolderFiles() {
  std::map<std::filesystem::path, std::set<std::string>> files;
  for (const std::filesystem::path& folder : creostandin::modelFolders()) {
    std::set<std::string>& names = files[folder];
    std::error_code unreadable;
    // An unreadable folder or entry ends that listing without notice; the folder still appears in
    // the map, possibly with an empty set.
    for (std::filesystem::directory_iterator it(folder, unreadable), end; !unreadable && it != end;
         it.increment(unreadable)) {
      names.insert(pathToUtf8(it->path().filename()));
    }
  }
  return files;
}

std::string currentExceptionKind() {
  try {
    // Rethrows the exception being handled, so this must be called from inside a catch handler;
    // the handlers below turn it into a text.
    throw;
  } catch (const xthrowable& error) {
    const char* name = error.GetXClassName().CastToCString();
    return std::string("toolkit exception ") + (name != nullptr ? name : "?");
  } catch (const std::exception& error) {
    return std::string("standard exception: ") + error.what();
  } catch (const xprocessorfault& fault) {
    return std::string("processor fault in ") + (fault.where != nullptr ? fault.where : "?");
  } catch (...) {
    return "an exception of unknown type";
  }
}

void queueUserActions(const std::string& actionsJson, const RunContext& context) {
  const json actions = json::parse(actionsJson, nullptr, false);
  if (actions.is_array()) {
    for (const json& action : actions) {
      // Only wait actions get a condition registered; every action still reaches
      // dialogs::loadScenario below.
      if (!action.is_object() || action.value("action", std::string()) != "wait") {
        continue;
      }
      const std::string name = action.value("condition", std::string());
      // A name makeCondition cannot build yields an empty Condition, which is not registered.
      if (Condition condition = makeCondition(name, context.pluginLog)) {
        dialogs::registerCondition(name, condition);
      }
    }
  }
  dialogs::loadScenario(actionsJson);
}

void printRecord(const std::string& what, RunContext& context) {
  // Pending output is flushed first, so it comes before the block.
  context.transcript.catchUp();
  if (what == "log") {
    const std::string log = readFileText(context.pluginLog).value_or(std::string());
    context.transcript.block("[plug-in log]", log.empty() ? "(empty)\n" : log);
  } else if (what == "service") {
    context.transcript.block("[service calls]", serviceCalls());
  } else if (what == "calls") {
    context.transcript.block("[toolkit calls]", toolkitCalls());
  } else {
    context.transcript.block("[dialogs now]", currentDialogs());
  }
}

void runSteps(const std::vector<Step>& steps, RunContext& context) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    switch (step.kind) {
      case Step::Kind::Press:
        press(step, i, context);
        break;
      case Step::Kind::Wait:
        // A plain wait always sleeps the full time, whatever state the run is in.
        std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
        break;
      case Step::Kind::WaitFor:
        switch (waitUntil(makeCondition(step.text, context.pluginLog), step.milliseconds, context)) {
          case WaitEnd::Held: break;
          case WaitEnd::TimedOut:
            fail(context, i, step.text + " did not come true in " + std::to_string(step.milliseconds) + " ms");
            break;
          case WaitEnd::GaveUp:
            fail(context, i, step.text + " cannot come true any more after the fault (no dialog, no sign-in waiting)");
            break;
        }
        break;
      case Step::Kind::Expect:
      case Step::Kind::ExpectNot: {
        const bool wanted = step.kind == Step::Kind::Expect;
        // Output is brought up to date, then the condition is evaluated once, without waiting.
        context.transcript.catchUp();
        if (makeCondition(step.text, context.pluginLog)() != wanted) {
          fail(context, i, std::string("expected ") + (wanted ? "" : "not ") + step.text);
        }
        break;
      }
      case Step::Kind::User:
        try {
          // Bad user JSON fails this step, and the run goes on with the next one.
          queueUserActions(step.text, context);
        } catch (const std::exception& error) {
          fail(context, i, error.what());
        }
        break;
      case Step::Kind::Print:
        printRecord(step.text, context);
        break;
      case Step::Kind::Note:
        context.transcript.line("[note] " + step.text);
        break;
      case Step::Kind::Open: {
        const auto model = context.models.find(step.text);
        if (model == context.models.end()) {
          fail(context, i, "no session model \"" + step.text + "\" to open");
          break;
        }
        creostandin::setCurrentModel(model->second);
        context.transcript.line("[open] " + model->second.objectName() + " is the current model");
        break;
      }
    }
    // Flushed after every step, so pending output appears before the next step's lines.
    context.transcript.catchUp();
  }
}

}  // namespace creohost
