// The ribbon command's handler: every user workflow starts here.
#include "core/PelorinStartAction.h"

#include "EntryGuard.h"
#include "LoadingDialog.h"
#include "StartFileUploadDialog.h"
#include "UploadOperationState.h"
#include "core/AccountLookups.h"
#include "core/Logging.h"
#include "core/SessionManager.h"

#include <exception>
#include <optional>

namespace {

// The cached user of an existing session, looked up when none is cached yet; a failed look-up
// does not stop the upload road.
void loadSessionUser(ISessionManager& session) {
  if (session.getUser()) {
    return;
  }
  std::optional<NubrixUser> user;
  try {
    user = resolveCurrentUser();
  } catch (const std::exception& error) {
    logDebug("Current user look-up failed: ", error.what());
  }
  if (user) {
    session.setUser(*user);
    logDebug("User details loaded for existing session.");
  } else {
    logWarning("Could not load user details for existing session.");
  }
}

// True while a press's road is under way. Creo keeps the ribbon live under Loading and the
// upload selection dialog and runs a press nested in their activation; a second road on top of
// the first would show a second sign-in or fail on the dialogs the first one holds. Creo's
// thread only.
bool roadUnderWay = false;

class RoadScope {
 public:
  RoadScope() { roadUnderWay = true; }
  ~RoadScope() { roadUnderWay = false; }
  RoadScope(const RoadScope&) = delete;
  RoadScope& operator=(const RoadScope&) = delete;
};

}  // namespace

void PelorinStartAction::OnCommand() {
  runGuarded({"Unhandled exception in PelorinStartAction::OnCommand: ",
              "Creo toolkit error detected in PelorinStartAction::OnCommand.",
              "Unknown error detected in PelorinStartAction::OnCommand."},
             [] {
               logInfo("Pelorin integration command invoked.");
               if (roadUnderWay) {
                 logInfo(uploadInProgress() ? "An upload is already in progress; the upload dialog is not opened."
                                            : "A Pelorin workflow is already in progress; the command opens nothing.");
                 return;
               }
               const RoadScope road;
               logDebug("Checking existing session state.");
               ISessionManager& session = sessionManager();
               if (session.hasTokens()) {
                 logDebug("User already authenticated. Opening upload dialog.");
                 loadSessionUser(session);
                 StartFileUploadDialog().showDialog();
                 return;
               }
               logDebug("User not authenticated. Opening login flow.");
               LoadingDialog().showDialog();
             });
}
