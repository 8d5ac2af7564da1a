/*
 * Shows the GenericError dialog modally and reports whether the user chose to start over.
 * showDialog fills the labels, attaches one close listener and two button listeners, activates the
 * dialog and then destroys it. The start-over listener sets a file-level flag, and showDialog
 * returns that flag once the dialog is gone. The sign-out button closes the same dialog through
 * SignOutController and leaves the flag false.
 */
#include "GenericErrorDialog.h"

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

// Resource name used by every call into the UI facade below; SignOut.cpp closes the dialog by the
// same name, "GenericError".
const char* const kDialog = "GenericError";

// Set by the start-over button during one showing; Creo's UI thread only.
bool startOverRequested = false;

// If the user look-up fails, the label keeps the resource's own text; if no user is cached, an
// empty string is written and the label is cleared.
void writeUserEmail(IUIFacade& ui) {
  std::string email;
  try {
    if (const auto user = sessionManager().getUser()) {
      email = user->email;
    }
  } catch (...) {
    logWarning("Could not fetch user email for GenericError dialog.");
    return;
  }
  ui.SetLabelText(kDialog, "UserEmailLabel", email);
}

}  // namespace

bool GenericErrorDialog::showDialog(const std::string& message, const std::string& title,
                                    const std::string& startOverText, bool showStartOver) {
  IUIFacade& ui = uiFacade();
  // These are declared before showing so they are destroyed after it, which keeps the listener
  // objects alive while destroyAfterFailure runs on the failure path.
  std::unique_ptr<DialogCloseAction> closeAction;
  std::unique_ptr<GenericErrorStartOverAction> startOverAction;
  std::unique_ptr<GenericErrorSignOutAction> signOutAction;
  DialogShowing showing(ui, kDialog);
  const bool shown = runGuarded(
      {"Error detected in GenericErrorDialog::showDialog: ",
       "Creo toolkit error detected in GenericErrorDialog::showDialog.",
       "Unknown error detected in GenericErrorDialog::showDialog."},
      [&] {
        // Cleared first so that a start-over pressed in an earlier showing cannot make this one
        // return true.
        startOverRequested = false;
        logDebug("Generic error dialog opened.");
        showing.create();
        writeUserEmail(ui);
        if (!title.empty()) {
          ui.SetLabelText(kDialog, "ErrorTitleLabel", title);
        }
        if (!message.empty()) {
          ui.SetLabelText(kDialog, "ErrorMessageLabel", message);
        }
        closeAction = std::make_unique<DialogCloseAction>();
        ui.AddDialogListener(kDialog, closeAction.get());
        if (!showStartOver) {
          ui.SetButtonVisible(kDialog, "StartOverButton", false);
        } else if (!startOverText.empty()) {
          ui.SetButtonText(kDialog, "StartOverButton", startOverText);
        }
        ui.SetLabelText(kDialog, "IntegrationVersionLabel", std::string("Version ") + kPluginVersion);
        startOverAction = std::make_unique<GenericErrorStartOverAction>();
        ui.AddPushButtonListener(kDialog, "StartOverButton", startOverAction.get());
        signOutAction = std::make_unique<GenericErrorSignOutAction>();
        ui.AddPushButtonListener(kDialog, "SignOutButton", signOutAction.get());
        ui.ActivateDialog(kDialog);
        showing.destroy();
      });
  if (!shown) {
    showing.destroyAfterFailure("DestroyDialog failed during GenericError cleanup.");
    return false;
  }
  // Released only after showing.destroy() has run inside the guard, so no listener object is freed
  // while the dialog could still call it.
  closeAction.reset();
  startOverAction.reset();
  signOutAction.reset();
  logDebug("Generic error dialog closed.");
  return startOverRequested;
}

void GenericErrorStartOverAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error in GenericErrorStartOverAction::OnActivate: ",
              "Creo toolkit error detected in GenericErrorStartOverAction::OnActivate.",
              "Unknown error in GenericErrorStartOverAction::OnActivate."},
             [&] {
               logDebug("Start Over button activated on GenericError dialog.");
               startOverRequested = true;
               uiFacade().ExitDialog(std::move(button), 0);
             });
  button.reset();
}
