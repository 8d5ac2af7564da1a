#include "Checks.h"

#include "Platform.h"
#include "Steps.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace creohost {
namespace {

namespace dialogs = creostandin::dialogs;

std::string describeAction(const dialogs::UserAction& action) {
  // Every ActionKind has its own text; "?" is returned only for a value outside the enumeration.
  switch (action.kind) {
    case dialogs::ActionKind::Press: return "press " + action.component + " in " + action.dialog;
    case dialogs::ActionKind::Select: return "select " + action.item + " in " + action.component + " of " + action.dialog;
    case dialogs::ActionKind::Close: return "close " + action.dialog;
    case dialogs::ActionKind::Wait: return "wait until " + action.condition + " in " + action.dialog;
    case dialogs::ActionKind::Ribbon: return "press the ribbon button " + action.component + " while " + action.dialog + " is up";
  }
  return "?";
}

// The plug-in's ERROR lines written after the injected fault fired.
std::vector<std::string> errorsAfterFault(const RunContext& context) {
  std::vector<std::string> errors;
  // Without a fired fault there is no "after", so no error line is returned.
  if (!context.faultFired) {
    return errors;
  }
  const std::string log = readFileText(context.pluginLog).value_or(std::string());
  // faultLogSize is the log's length when the fault fired. For example, a log of 120 bytes then
  // and 180 now yields the lines in the last 60 bytes; a log no longer than before yields nothing.
  const std::string after = log.size() > context.faultLogSize ? log.substr(context.faultLogSize) : std::string();
  std::istringstream lines(after);
  std::string line;
  while (std::getline(lines, line)) {
    // Any line containing "[ERROR]" counts, wherever it appears on the line.
    if (line.find("[ERROR]") != std::string::npos) {
      errors.push_back(line);
    }
  }
  return errors;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Handlers that by design only log a failure: the dialog they belong to is still in front of the
// user, who may try again (the close box and close buttons, the workspace choice, the upload press).
const char* const kLogOnlyHandlers[] = {
    "An error occurred while checking for existing revisions: ",
    "Unknown error while checking for existing revisions on workspace select.",
    "Error detected in UploadAction::OnActivate: ",
    "Unknown error detected in UploadAction::OnActivate.",
    "Unhandled exception in DialogCloseAction::OnClose: ",
    "Creo toolkit error detected in DialogCloseAction::OnClose.",
    "Unknown error detected in DialogCloseAction::OnClose.",
    "Error while closing dialog using push button: ",
    "Creo toolkit error detected in PushButtonCloseAction::OnActivate.",
    "Unknown error detected in PushButtonCloseAction::OnActivate.",
};

bool fromLogOnlyHandler(const std::string& line) {
  // A line counts if it contains any listed message text anywhere, so prefixes followed by
  // exception text still match.
  return std::any_of(std::begin(kLogOnlyHandlers), std::end(kLogOnlyHandlers),
                     [&](const char* text) { return line.find(text) != std::string::npos; });
}

// A reset of the option that failed is the designer's to make, once told so in the generic error
// dialog. Reads the plug-in log: asked only when the option did not come back.
bool toldToResetOption(const RunContext& context) {
  // Both parts must hold: an error line about restoring the option after the fault, and a
  // GenericError dialog displayed since the fault.
  return anyContains(errorsAfterFault(context), "save_instance_accelerator config after export") &&
         anyContains(dialogs::displayedSince(context.faultDialogEvent), "GenericError");
}

}  // namespace

std::vector<std::string> scriptProblems(const RunContext& context) {
  // Step failures come first, followed by the scripted user's failures, the actions never taken
  // and the off-thread calls.
  std::vector<std::string> problems = context.stepFailures;
  for (const dialogs::ScriptFailure& failure : dialogs::failures()) {
    problems.push_back(dialogs::describe(failure));
  }
  for (const dialogs::UserAction& action : dialogs::pendingActions()) {
    problems.push_back("scripted action never taken: " + describeAction(action));
  }
  for (const creostandin::CallRecord& call : creostandin::offThreadCalls()) {
    // The object is added in parentheses only when the record has one.
    problems.push_back("toolkit call off the UI thread: #" + std::to_string(call.sequence) + " " + call.call +
                       (call.object.empty() ? "" : " (" + call.object + ")"));
  }
  return problems;
}

std::vector<std::string> leftoverProblems(const RunContext& context) {
  std::vector<std::string> problems;
  if (!context.pressed) {
    return problems;
  }
  for (const std::string& name : dialogs::existingDialogs()) {
    problems.push_back("dialog left: " + name);
  }
  for (const dialogs::ListenerRecord& listener : dialogs::listenerRegistrations()) {
    if (!listener.deleted) {
      // The component is added only when it differs from the dialog's name, for example "#3 on
      // Upload.Ok (showing 2)", or "#3 on Upload (showing 2)" for the dialog itself.
      problems.push_back("listener never deleted: #" + std::to_string(listener.id) + " on " + listener.dialog +
                         (listener.component.empty() || listener.component == listener.dialog
                              ? std::string()
                              : "." + listener.component) +
                         " (showing " + std::to_string(listener.showing) + ")");
    }
  }
  const long listeners = dialogs::liveListeners();
  // Counts are compared for equality, so fewer live listeners than before is reported as well as
  // more.
  if (listeners != context.listenersBefore) {
    problems.push_back("dialog listener objects alive: " + std::to_string(listeners) + ", before the first press " +
                       std::to_string(context.listenersBefore));
  }
  const long objects = creostandin::liveObjects();
  if (objects != context.objectsBefore) {
    problems.push_back("toolkit objects alive: " + std::to_string(objects) + ", before the first press " +
                       std::to_string(context.objectsBefore));
  }
  // An unset option reads as empty on both sides, so an option that was unset before and is unset
  // again passes.
  const std::string accelerator = creostandin::configOption(kAcceleratorOption).value_or(std::string());
  if (accelerator != context.acceleratorBefore && !toldToResetOption(context)) {
    problems.push_back(std::string(kAcceleratorOption) + " is \"" + accelerator + "\", before the first press \"" +
                       context.acceleratorBefore + "\"");
  }
  for (const auto& folder : modelFolderFiles()) {
    const auto before = context.modelFolderFiles.find(folder.first);
    // Only folders present in the snapshot before the press are compared; new folders, and files
    // that were removed, produce no problem.
    if (before == context.modelFolderFiles.end()) {
      continue;
    }
    for (const std::string& name : folder.second) {
      if (before->second.count(name) == 0) {
        problems.push_back("new file beside the models: " + pathToUtf8(folder.first / pathFromUtf8(name)));
      }
    }
  }
  return problems;
}

std::vector<std::string> afterStopProblems(const RunContext& context) {
  std::vector<std::string> problems;
  if (!context.pressed) {
    return problems;
  }
  // The temp directory is scanned only when the run owns it; an error getting or iterating it ends
  // the scan without a problem.
  if (context.ownTemp) {
    std::error_code unreadable;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(unreadable);
    for (std::filesystem::directory_iterator it(temp, unreadable), end; !unreadable && it != end;
         it.increment(unreadable)) {
      const std::string name = pathToUtf8(it->path().filename());
      // The plug-in's log is no temporary entry (it is there when the temp directory is the
      // working directory).
      if ((name.rfind("pelorin-", 0) == 0 && name != "pelorin-integration.log") ||
          name.rfind(".pelorin-new-", 0) == 0) {
        problems.push_back("left in the temp directory: " + name);
      }
    }
  }
  // Only the first error line that does not come from a log-only handler is judged, and the loop
  // stops there. It counts as silent only when no dialog at all was displayed since the fault.
  for (const std::string& line : errorsAfterFault(context)) {
    if (fromLogOnlyHandler(line)) {
      continue;
    }
    if (dialogs::displayedSince(context.faultDialogEvent).empty()) {
      problems.push_back("silent failure: an error logged after the failed call, no dialog shown after it: " + line);
    }
    break;
  }
  return problems;
}

std::vector<std::string> startProblems(const StartCheck& check, const RunContext& context, int startResult) {
  std::vector<std::string> problems;
  if (startResult != 1) {
    problems.push_back("the start entry returned " + std::to_string(startResult) + ", not 1");
  }
  const std::string log = readFileText(context.pluginLog).value_or(std::string());
  // This needs "] [ERROR] " with its surrounding brackets and spaces, which is stricter than the
  // match in errorsAfterFault.
  if (log.find("] [ERROR] ") == std::string::npos) {
    problems.push_back("no ERROR line in the plug-in log");
  }
  const std::vector<creostandin::CallRecord> calls = creostandin::callLog();
  // A command counts as created before the fault when a UICreateCommand record for that name has a
  // sequence number below the failed call's.
  const auto createdBeforeTheFault = [&](const std::string& name) {
    return std::any_of(calls.begin(), calls.end(), [&](const creostandin::CallRecord& call) {
      return call.call == "pfcSession::UICreateCommand" && call.object == name &&
             call.sequence < check.failedCallNumber;
    });
  };
  // Creo holds a command that stays, and its action listener.
  long heldByCommands = 0;
  // Commands that existed before the start are skipped. A new command created before the fault may
  // stay and is counted as one object, plus one for its listener; any other new command is
  // reported.
  for (const std::string& name : creostandin::commandNames()) {
    if (std::find(check.commandsBefore.begin(), check.commandsBefore.end(), name) != check.commandsBefore.end()) {
      continue;
    }
    if (!createdBeforeTheFault(name)) {
      problems.push_back("UI command left: " + name);
      continue;
    }
    const std::optional<creostandin::CommandInfo> command = creostandin::commandInfo(name);
    heldByCommands += 1 + (command && command->hasListener ? 1 : 0);
  }
  for (const std::string& name : creostandin::dialogs::existingDialogs()) {
    problems.push_back("dialog left: " + name);
  }
  const long objects = creostandin::liveObjects();
  // The limit is the earlier count, plus one for Creo's session object, plus what kept commands
  // hold. For example, 4 before and one kept command with a listener allow 7, so 8 live objects
  // are reported; any session handle still held is reported too.
  if (objects > check.objectsBefore + 1 + heldByCommands || creostandin::outstandingSessionHandles() != 0) {
    problems.push_back("toolkit objects alive: " + std::to_string(objects) + ", before the start " +
                       std::to_string(check.objectsBefore) + ", held by commands that stay " +
                       std::to_string(heldByCommands) + ", session handles held " +
                       std::to_string(creostandin::outstandingSessionHandles()));
  }
  return problems;
}

}  // namespace creohost
