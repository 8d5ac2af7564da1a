/*
 * Starts one browser sign-in for the Start dialog: it asks the client for an authorization
 * address, opens it, hands completion to the runner and exits the dialog. A null client or an
 * empty address leads to abort instead.
 */
#include "StartDialogController.h"

#include "core/Logging.h"

#include <utility>

StartDialogController::StartDialogController(IUIFacade& ui, IAuthBrowserOpener& opener, IAuthFlowRunner& runner,
                                             std::function<void(std::shared_ptr<INubrixClient>)> onAuthCompleted,
                                             std::function<void(const std::string&)> onAuthFailed,
                                             xstring dialogName)
    : ui(ui),
      opener(opener),
      runner(runner),
      onAuthCompleted(std::move(onAuthCompleted)),
      onAuthFailed(std::move(onAuthFailed)),
      dialogName(std::move(dialogName)) {}

void StartDialogController::abort() {
  // With no onAuthFailed callback, the dialog is left open and nothing is reported.
  if (onAuthFailed) {
    ui.ExitDialog(dialogName, 0);
    onAuthFailed("We couldn't sign you in. Please try again.");
  }
}

void StartDialogController::onContinue(std::shared_ptr<INubrixClient> client) {
  logInfo("Login initiated.");
  if (!client) {
    logError("nubrix client instance is null; aborting sign-in flow.");
    abort();
    return;
  }
  logDebug("Requesting authorization URL from nubrix.");
  // A throw here is not caught in this method; ContinueAction's handlers set the failure flag and
  // exit the dialog.
  const std::string url = client->localAuthFlowAuthorize();
  logDebug("Authorization URL retrieved.");
  if (url.empty()) {
    logWarning("Authorization URL was empty; aborting sign-in flow.");
    abort();
    return;
  }
  opener.open(url);
  logDebug("Authentication browser open requested.");
  // The controller is gone long before the task ends: the task owns all it uses.
  auto authCompletionTask = [client, completed = onAuthCompleted] {
    if (completed) {
      completed(client);
    }
  };
  runner.run(std::move(authCompletionTask));
  logDebug("Background auth completion task started.");
  ui.ExitDialog(dialogName, 0);
  logDebug("Sign-in dialog exit requested.");
}
