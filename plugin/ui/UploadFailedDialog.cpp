/*
 * Shows the failed-upload dialog modally and records whether the user asked to retry. showDialog
 * clears the retry flag and creates the dialog through the DialogShowing helper. It then fills the
 * labels, registers listener objects it owns for the close box and the three buttons, and blocks
 * in ActivateDialog until a listener exits the dialog. The cancel and retry listeners set the
 * file-level flag before exiting, and uploadRetryRequested reads it after showDialog returns, so
 * the flag answers only for the latest showing.
 */
#include "UploadFailedDialog.h"

#include "DialogCloseActions.h"
#include "DialogShowing.h"
#include "EntryGuard.h"
#include "SignOut.h"
#include "UIFacade.h"
#include "core/Logging.h"
#include "core/PluginVersion.h"
#include "core/SessionManager.h"

#include <memory>
#include <utility>

namespace {

const char* const kDialog = "UploadFailed";

// Shared between the button listeners and uploadRetryRequested; it is reset at the start of each
// showing and after a failed showing, so a stale retry never carries over.
bool retryRequested = false;

// Errors from the session lookup or the label setter are logged and swallowed, so a missing email
// never stops the dialog; with no user the label is set to an empty string.
void writeUserEmail(IUIFacade& ui) {
  try {
    std::string email;
    if (const auto user = sessionManager().getUser()) {
      email = user->email;
    }
    ui.SetLabelText(kDialog, "UserEmailLabel", email);
  } catch (...) {
    logWarning("Could not fetch user email for UploadFailed dialog.");
  }
}

}  // namespace

bool uploadRetryRequested() { return retryRequested; }

void UploadFailedDialog::showDialog(const std::string& modelAndWorkspace, const std::string& message) {
  IUIFacade& ui = uiFacade();
  // Declared outside the guarded lambda so the listeners stay alive while ActivateDialog delivers
  // events to them, and are released only after the dialog is destroyed.
  std::unique_ptr<DialogCloseAction> closeAction;
  std::unique_ptr<UploadFailedCancelAction> cancelAction;
  std::unique_ptr<UploadFailedRetryAction> retryAction;
  std::unique_ptr<UploadFailedSignOutAction> signOutAction;
  DialogShowing showing(ui, kDialog);
  // A false result leads to the cleanup below instead of the normal release of the listeners.
  const bool shown = runGuarded({"Error detected in UploadFailedDialog::showDialog: ",
                                 "Unknown error detected in UploadFailedDialog::showDialog.",
                                 "Unknown error detected in UploadFailedDialog::showDialog."},
                                [&] {
                                  retryRequested = false;
                                  logDebug("Upload failed dialog opened.");
                                  // Created before any label is written, since every setter
                                  // addresses the dialog by name.
                                  showing.create();
                                  writeUserEmail(ui);
                                  // An empty text leaves the label as the resource defines it.
                                  if (!modelAndWorkspace.empty()) {
                                    ui.SetLabelText(kDialog, "ModelWorkspaceLabel", modelAndWorkspace);
                                  }
                                  if (!message.empty()) {
                                    ui.SetLabelText(kDialog, "ErrorMessageLabel", message);
                                  }
                                  ui.SetLabelText(kDialog, "IntegrationVersionLabel",
                                                  std::string("Version ") + kPluginVersion);
                                  closeAction = std::make_unique<DialogCloseAction>();
                                  ui.AddDialogListener(kDialog, closeAction.get());
                                  cancelAction = std::make_unique<UploadFailedCancelAction>();
                                  ui.AddPushButtonListener(kDialog, "CancelButton", cancelAction.get());
                                  retryAction = std::make_unique<UploadFailedRetryAction>();
                                  ui.AddPushButtonListener(kDialog, "RetryUploadButton", retryAction.get());
                                  signOutAction = std::make_unique<UploadFailedSignOutAction>();
                                  ui.AddPushButtonListener(kDialog, "SignOutButton", signOutAction.get());
                                  // Blocks until a button listener or the close action calls
                                  // ExitDialog.
                                  ui.ActivateDialog(kDialog);
                                  // Destroyed inside the guard, so a failure here also takes the
                                  // cleanup path.
                                  showing.destroy();
                                });
  if (!shown) {
    // Reached only when something threw; the retry flag is cleared so a half-shown dialog never
    // reports a retry.
    showing.destroyAfterFailure("DestroyDialog failed during UploadFailed cleanup.");
    retryRequested = false;
    return;
  }
  // The listeners are freed only now that the dialog is destroyed and can deliver no more events.
  closeAction.reset();
  cancelAction.reset();
  retryAction.reset();
  signOutAction.reset();
  logDebug("Upload failed dialog closed.");
}

void UploadFailedCancelAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error in UploadFailedCancelAction::OnActivate: ", "Unknown error in UploadFailedCancelAction::OnActivate.",
              "Unknown error in UploadFailedCancelAction::OnActivate."},
             [&] {
               logDebug("Cancel button activated on UploadFailed dialog.");
               // Cleared before ExitDialog, so the flag is final when ActivateDialog returns in
               // showDialog.
               retryRequested = false;
               // The handle is moved into ExitDialog, which releases it; the reset after the guard
               // covers a throw before the move.
               uiFacade().ExitDialog(std::move(button), 0);
             });
  button.reset();
}

void UploadFailedRetryAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error in UploadFailedRetryAction::OnActivate: ", "Unknown error in UploadFailedRetryAction::OnActivate.",
              "Unknown error in UploadFailedRetryAction::OnActivate."},
             [&] {
               logDebug("Retry Upload button activated on UploadFailed dialog.");
               // Set before exiting, so showDialog's caller reads true through
               // uploadRetryRequested.
               retryRequested = true;
               uiFacade().ExitDialog(std::move(button), 0);
             });
  button.reset();
}
