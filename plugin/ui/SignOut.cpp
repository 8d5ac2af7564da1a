/*
 * Signs the user out from whichever dialog holds the sign-out button. Each button listener builds
 * a SignOutController for its own dialog name and calls signOut. signOut asks the service for a
 * logout address, voids pending sign-ins, clears the session, opens the address in the browser and
 * exits the named dialog.
 */
#include "SignOut.h"

#include "EntryGuard.h"
#include "SignInAttempts.h"

#include "core/ClientProvider.h"
#include "core/Logging.h"

#include <utility>

SignOutController::SignOutController(IUIFacade& ui, IAuthBrowserOpener& opener, ISessionManager& session,
                                     std::shared_ptr<INubrixClient> client, xstring dialogName)
    : ui(ui), opener(opener), session(session), client(std::move(client)), dialogName(std::move(dialogName)) {}

std::string SignOutController::signOut() {
  logInfo("User sign-out initiated.");
  std::string url = client->localAuthFlowLogout();
  if (url.empty()) {
    logWarning("Logout URL was empty.");
  } else {
    logDebug("Logout URL returned: ", url);
  }
  // A sign-in still waiting for the browser must not sign the user back in.
  supersedeSignInAttempts();
  // Runs after supersedeSignInAttempts. A completion storing under the same lock has either stored
  // already, in which case this clear wipes it, or is refused from now on.
  session.clear();
  logInfo("User signed out.");
  if (!url.empty()) {
    logDebug("Opening embedded browser for sign-out.");
    opener.open(url);
  } else {
    logWarning("Sign-out URL was empty; embedded browser not opened.");
  }
  // Exiting by name leaves the dialog's own result flag unset; for example,
  // GenericErrorDialog::showDialog returns false after a sign-out.
  ui.ExitDialog(dialogName, 0);
  return url;
}

namespace {

void signOutFrom(const char* dialogName) {
  CreoAuthBrowserOpener opener;
  SignOutController controller(uiFacade(), opener, sessionManager(), ClientProvider::get(), dialogName);
  controller.signOut();
}

}  // namespace

void SignOutAction::OnActivate(uifcPushButton_ptr button) {
  // The handle is dropped before the guarded work, since only the dialog name is needed to close
  // the dialog.
  button.reset();
  runGuarded({"Error detected in SignOutAction::OnActivate: ", "Creo toolkit error detected in SignOutAction::OnActivate.",
              "Unknown error detected in SignOutAction::OnActivate."},
             [] { signOutFrom("StartFileUpload"); });
}

void GenericErrorSignOutAction::OnActivate(uifcPushButton_ptr button) {
  button.reset();
  runGuarded({"Error in GenericErrorSignOutAction::OnActivate: ",
              "Creo toolkit error detected in GenericErrorSignOutAction::OnActivate.",
              "Unknown error in GenericErrorSignOutAction::OnActivate."},
             [] { signOutFrom("GenericError"); });
}

void UploadFailedSignOutAction::OnActivate(uifcPushButton_ptr button) {
  button.reset();
  runGuarded({"Error in UploadFailedSignOutAction::OnActivate: ",
              "Unknown error in UploadFailedSignOutAction::OnActivate.",
              "Unknown error in UploadFailedSignOutAction::OnActivate."},
             [] { signOutFrom("UploadFailed"); });
}
