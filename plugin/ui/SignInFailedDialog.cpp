/*
 * Shows the SignInFailed dialog modally with an optional message and records whether the user
 * pressed its back button. The back listener sets a file-level flag and exits the dialog.
 * StartDialog reads and clears that flag through takeSignInRetryRequest to decide whether to show
 * sign-in again. Closing by the close box leaves the flag false.
 */
#include "SignInFailedDialog.h"

#include "DialogCloseActions.h"
#include "DialogShowing.h"
#include "EntryGuard.h"
#include "UIFacade.h"

#include "core/Logging.h"

#include <memory>
#include <utility>

namespace {

const char* const kDialog = "SignInFailed";

// Set by BackToSignInButton; Creo's UI thread only.
bool signInRetryRequested = false;

}  // namespace

// std::exchange returns the old value and leaves false behind, so a single press is acted on only
// once.
bool takeSignInRetryRequest() {
  return std::exchange(signInRetryRequested, false);
}

void SignInFailedDialog::showDialog(const std::string& message) {
  IUIFacade& ui = uiFacade();
  DialogShowing showing(ui, kDialog);
  std::unique_ptr<DialogCloseAction> closeAction;
  std::unique_ptr<BackToSignInAction> backAction;
  const bool shown = runGuarded({"Error detected in SignInFailedDialog::showDialog: ",
                                 "Creo toolkit error detected in SignInFailedDialog::showDialog.",
                                 "Unknown error detected in SignInFailedDialog::showDialog."},
                                [&] {
                                  // Cleared before the dialog appears so that a request left over
                                  // from an earlier showing is not taken as this one's.
                                  signInRetryRequested = false;
                                  logDebug("Sign in failed dialog opened.");
                                  showing.create();
                                  if (!message.empty()) {
                                    ui.SetLabelText(kDialog, "ErrorMessageLabel", message);
                                  }
                                  closeAction = std::make_unique<DialogCloseAction>();
                                  ui.AddDialogListener(kDialog, closeAction.get());
                                  backAction = std::make_unique<BackToSignInAction>();
                                  ui.AddPushButtonListener(kDialog, "BackToSignInButton", backAction.get());
                                  ui.ActivateDialog(kDialog);
                                  showing.destroy();
                                  // The listeners are freed only after showing.destroy(). On a
                                  // failure they stay alive through destroyAfterFailure and are
                                  // freed when the method ends.
                                  closeAction.reset();
                                  backAction.reset();
                                  logDebug("Sign in failed dialog closed.");
                                });
  if (!shown) {
    showing.destroyAfterFailure("DestroyDialog failed during SignInFailed cleanup.");
  }
}

void BackToSignInAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error in BackToSignInAction::OnActivate: ",
              "Creo toolkit error detected in BackToSignInAction::OnActivate.",
              "Unknown error in BackToSignInAction::OnActivate."},
             [&] {
               logDebug("Back to Sign In button activated on SignInFailed dialog.");
               signInRetryRequested = true;
               uiFacade().ExitDialog(std::move(button), 0);
             });
  // The handle is released here whether or not the guarded body reached the point of moving it
  // into ExitDialog.
  button.reset();
}
