/*
 * Runs the sign-in dialog chain on Creo's UI thread and starts browser sign-in from its button.
 * StartDialog::showDialog loops: it shows SignInFailed when the failure flag is set and Start
 * otherwise, and it repeats only while SignInFailed's back button asks for it. ContinueAction
 * builds a StartDialogController with a new attempt number. The controller opens the browser and
 * hands completion to ThreadAuthFlowRunner, whose detached thread calls completeAuthentication. A
 * failure found by that thread is shown the next time the chain runs.
 */
#include "StartDialog.h"

#include "DialogCloseActions.h"
#include "DialogShowing.h"
#include "EntryGuard.h"
#include "GenericErrorDialog.h"
#include "SignInAttempts.h"
#include "SignInCompletion.h"
#include "SignInFailedDialog.h"
#include "StartDialogController.h"
#include "UIFacade.h"

#include "core/ClientProvider.h"
#include "core/Logging.h"

#include <memory>
#include <thread>
#include <utility>

namespace {

const char* const kDialog = "Start";

// Each task on a thread of its own, detached at once and never joined; the thread owns the task
// and destroys it when it has run.
class ThreadAuthFlowRunner final : public IAuthFlowRunner {
 public:
  // The task moves to the heap and into the thread's lambda, so nothing refers back to this
  // runner, which ContinueAction destroys when OnActivate ends. runGuarded stops any throw from
  // leaving the thread function, where it would end the process.
  void run(std::function<void()> task) override {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    std::thread([owned = std::move(owned)] {
      runGuarded({"Error during authentication completion: ", "Unknown error during authentication completion.",
                  "Unknown error during authentication completion."},
                 [&] { (*owned)(); });
    }).detach();
  }
};

// One showing of Start; false when it failed.
bool showSignIn(IUIFacade& ui) {
  DialogShowing showing(ui, kDialog);
  std::unique_ptr<DialogCloseAction> closeAction;
  std::unique_ptr<ContinueAction> continueAction;
  const bool shown = runGuarded({"Error detected in StartDialog::showDialog: ",
                                 "Creo toolkit error detected in StartDialog::showDialog.",
                                 "Unknown error detected in StartDialog::showDialog."},
                                [&] {
                                  logDebug("Login dialog opened.");
                                  showing.create();
                                  logDebug("Assigning close action to startDialog.");
                                  closeAction = std::make_unique<DialogCloseAction>();
                                  ui.AddDialogListener(kDialog, closeAction.get());
                                  logDebug("Assigning continue action to startDialog.");
                                  continueAction = std::make_unique<ContinueAction>();
                                  ui.AddPushButtonListener(kDialog, "LoginButton", continueAction.get());
                                  // Placed just before activation. Any failure flagged since the
                                  // take at the top of the loop is dropped, so the flag is left
                                  // only for failures of attempts made from this showing.
                                  clearSignInFailure();
                                  logDebug("Displaying start sign-in dialog.");
                                  ui.ActivateDialog(kDialog);
                                  logDebug("Destroying sign-in dialog and associated actions.");
                                  showing.destroy();
                                });
  if (!shown) {
    showing.destroyAfterFailure("DestroyDialog failed during StartDialog cleanup.");
  }
  // Returns false only when the guard caught a throw; closing the dialog and continuing both
  // return true.
  return shown;
}

}  // namespace

void StartDialog::showDialog() {
  IUIFacade& ui = uiFacade();
  // Back to sign-in from the sign-in-failed dialog shows this dialog again.
  do {
    // Example: a failed attempt sets the flag, so the next press shows SignInFailed. Its back
    // button makes takeSignInRetryRequest true and the loop runs again; because the flag was
    // already taken, Start is shown this time.
    if (takeSignInFailure()) {
      logDebug("Previous auth failure detected; showing SignInFailed from UI thread.");
      SignInFailedDialog().showDialog("We couldn't sign you in. Please try again.");
    } else if (!showSignIn(ui)) {
      // A failed Start showing falls back to the generic error dialog; its start-over result is
      // not used here.
      GenericErrorDialog().showDialog("We couldn't complete the request.\nPlease start over.", "", "", true);
    }
    if (!takeSignInRetryRequest()) {
      return;
    }
    logInfo("User requested retry from SignInFailedDialog.");
  } while (true);
}

void ContinueAction::OnActivate(uifcPushButton_ptr button) {
  // The handle is not needed, because the dialog is exited by name.
  button.reset();
  try {
    logDebug("ContinueAction activated.");
    logDebug("Resolving nubrix client instance.");
    std::shared_ptr<INubrixClient> client = ClientProvider::get();
    logDebug("nubrix client instance resolved.");
    CreoAuthBrowserOpener opener;
    ThreadAuthFlowRunner runner;
    logDebug("Constructing StartDialogController.");
    // A newer attempt or a sign-out makes this one's late result void.
    const std::uint64_t attempt = startSignInAttempt();
    auto onAuthFailed = [](const std::string&) { markSignInFailed(); };
    auto onAuthCompleted = [attempt](std::shared_ptr<INubrixClient> completedClient) {
      completeAuthentication(std::move(completedClient), attempt);
    };
    StartDialogController controller(uiFacade(), opener, runner, std::move(onAuthCompleted), std::move(onAuthFailed),
                                     kDialog);
    logDebug("Invoking StartDialogController::onContinue.");
    controller.onContinue(std::move(client));
    logDebug("StartDialogController::onContinue returned.");
  } catch (const std::exception& error) {
    logCaught("Error detected in ContinueAction::OnActivate: ", error.what());
    // Each failure path sets the flag and exits Start, so the loop in showDialog returns; the flag
    // is taken when the chain next runs.
    markSignInFailed();
    runCleanup("ExitDialog failed in ContinueAction error handler.", [] { uiFacade().ExitDialog(kDialog, 0); });
  } catch (const xthrowable&) {
    logCaught("Creo toolkit error detected in ContinueAction::OnActivate.");
    markSignInFailed();
    runCleanup("ExitDialog failed in ContinueAction toolkit error handler.",
               [] { uiFacade().ExitDialog(kDialog, 0); });
  } catch (...) {
    logCaught("Unknown error detected in ContinueAction::OnActivate.");
    markSignInFailed();
    runCleanup("ExitDialog failed in ContinueAction error handler.", [] { uiFacade().ExitDialog(kDialog, 0); });
  }
}
