/*
 * Listener callbacks of the upload selection dialog and the two controllers they build for each
 * call. Every callback reads the dropdown through firstSelectedItem and runs its body inside
 * runGuarded. Callbacks work on the shared StartFileUploadState through a controller made fresh by
 * makeStartFileUploadController, which points at the state's fields. Selecting a workspace enables
 * Upload and asks the client whether the model's revision key already exists there. Upload records
 * the workspace and exits the dialog, so the showing can read the result. The help button opens a
 * fixed address through the browser opener and closes the dialog.
 */
#include "StartFileUploadListeners.h"

#include "EntryGuard.h"
#include "GenericErrorDialog.h"
#include "StartFileUploadState.h"
#include "WorkspaceItems.h"
#include "core/ClientProvider.h"
#include "core/Logging.h"
#include "core/SessionManager.h"

#include <stdexcept>
#include <utility>

namespace {

const char* const kDialog = "StartFileUpload";
const char* const kDropdown = "WorkspaceDropdown";
const char* const kUploadButton = "UploadButton";
const char* const kExistingRevisionLayout = "ExistingRevisionLayout";
// Item name of the first dropdown entry; the dialog file appends the same string.
const char* const kPlaceholder = "__select_placeholder__";

// The first selected item name; nothing for no sequence or no element.
std::optional<std::string> firstSelectedItem() {
  const xstringsequence_ptr selection = uiFacade().GetOptionMenuSelection(kDialog, kDropdown);
  if (!selection || selection->getarraysize() < 1) {
    return std::nullopt;
  }
  const xstring first = selection->get(0);
  const char* text = first.CastToCString();
  return std::string(text == nullptr ? "" : text);
}

}  // namespace

// Keeps raw pointers into the shared state, so a controller must not outlive it; the static state
// always does.
StartFileUploadController::StartFileUploadController(IUIFacade& ui, std::shared_ptr<INubrixClient> client,
                                                     std::vector<NubrixWorkspace>* workspaces,
                                                     std::optional<NubrixWorkspace>* chosenWorkspace,
                                                     bool* uploadRequested, xstring dialogName,
                                                     xstring existingRevisionLayout)
    : ui(ui),
      client(std::move(client)),
      workspaces(workspaces),
      chosenWorkspace(chosenWorkspace),
      uploadRequested(uploadRequested),
      dialogName(std::move(dialogName)),
      existingRevisionLayout(std::move(existingRevisionLayout)) {}

// Finds the item name among the listed workspaces; an unknown name logs and returns false without
// exiting, so the dialog stays open.
bool StartFileUploadController::initiateUpload(const std::string& selectedItem) {
  const std::optional<NubrixWorkspace> workspace = findWorkspaceByItemName(*workspaces, selectedItem);
  if (!workspace) {
    logError("Selected workspace not found in workspace list.");
    return false;
  }
  logInfo("Upload initiated: workspace_id=", workspace->id, ", workspace_name=", workspace->name);
  logDebug("Selected workspace resolved for upload.");
  *chosenWorkspace = *workspace;
  *uploadRequested = true;
  // Exiting lets ActivateDialog return in the showing, which then reads the two fields just
  // written.
  ui.ExitDialog(dialogName, 0);
  return true;
}

std::optional<bool> StartFileUploadController::showExistingRevision(
    const std::optional<std::string>& selectedItem, const std::shared_ptr<const NubrixLocalAuthTokens>& tokens,
    const RevisionLookupKey& key) {
  // No item, an empty item or no tokens gives no answer and leaves the layout as it was.
  if (!selectedItem || selectedItem->empty() || !tokens) {
    return std::nullopt;
  }
  // The look-up is asked about the one workspace the item stands for, so a workspace that
  // shares its display name with another is never confused with it.
  std::optional<bool> answer;
  if (const std::optional<NubrixWorkspace> workspace = findWorkspaceByItemName(*workspaces, *selectedItem)) {
    const std::string name = workspaceDisplayName(workspace->name);
    answer = lookUpExistingRevision(name, std::vector<NubrixWorkspace>{*workspace}, tokens, key, *client);
  } else {
    // No listed workspace: the look-up checks its key first and then reports the missing one.
    answer = lookUpExistingRevision(*selectedItem, std::vector<NubrixWorkspace>{}, tokens, key, *client);
  }
  // Without an answer from the look-up, the layout keeps its earlier state.
  if (answer) {
    ui.ShowLayout(dialogName, existingRevisionLayout, *answer);
  }
  return answer;
}

// Built anew for each callback from the shared state and the current client.
StartFileUploadController makeStartFileUploadController() {
  StartFileUploadState& state = startFileUploadState();
  return StartFileUploadController(uiFacade(), ClientProvider::get(), &state.workspaces, &state.chosenWorkspace,
                                   &state.uploadRequested, kDialog, kExistingRevisionLayout);
}

// No selection counts as the placeholder, so Upload stays disabled and no look-up runs.
bool isPlaceholderSelected() {
  const std::optional<std::string> first = firstSelectedItem();
  return !first || *first == kPlaceholder;
}

std::optional<std::string> selectedWorkspaceName() {
  std::optional<std::string> first = firstSelectedItem();
  if (!first || *first == kPlaceholder) {
    return std::nullopt;
  }
  return first;
}

// Runs the look-up for the current selection; a missing selection or missing tokens only log. Only
// runtime_error is caught here, and other kinds reach the caller's runGuarded.
void checkExistingRevision() {
  try {
    const std::optional<std::string> name = selectedWorkspaceName();
    if (!name) {
      logError("No workspace selected for logged-in user!");
      return;
    }
    const std::shared_ptr<const NubrixLocalAuthTokens> tokens = sessionManager().getTokens();
    if (!tokens) {
      logError("No tokens found in session manager!");
      return;
    }
    makeStartFileUploadController().showExistingRevision(name, tokens, startFileUploadState().lookupKey);
  } catch (const std::runtime_error& error) {
    logError("An error occurred while checking for existing revisions: ", error.what());
  }
}

void CheckExistingRevisionOnWorkspaceSelect::OnSelect(uifcOptionMenu_ptr menu) {
  // The menu handle is not needed, so it is released before the work runs.
  menu.reset();
  runGuarded({"An error occurred while checking for existing revisions: ",
              "Unknown error while checking for existing revisions on workspace select.",
              "Unknown error while checking for existing revisions on workspace select."},
             [] {
               IUIFacade& ui = uiFacade();
               const bool placeholder = isPlaceholderSelected();
               // Upload is enabled and blue only for a real workspace; the placeholder also hides
               // any earlier existing-revision notice.
               ui.SetButtonEnabled(kDialog, kUploadButton, !placeholder);
               if (placeholder) {
                 ui.SetButtonBackgroundColor(kDialog, kUploadButton, 190, 190, 190);
                 ui.ShowLayout(kDialog, kExistingRevisionLayout, false);
                 return;
               }
               ui.SetButtonBackgroundColor(kDialog, kUploadButton, 0, 108, 224);
               checkExistingRevision();
             });
}

void CheckExistingRevisionOnDialogDisplay::OnDisplay(uifcDialog_ptr dialog) {
  // The dialog handle is not needed, so it is released before the work runs.
  dialog.reset();
  runGuarded({"An error occurred while checking for existing revisions: ",
              "Unknown error while checking for existing revisions on dialog display.",
              "Unknown error while checking for existing revisions on dialog display."},
             [] {
               // The look-up runs on display only when a real workspace is already selected.
               if (!isPlaceholderSelected()) {
                 checkExistingRevision();
               }
             });
}

void UploadAction::OnActivate(uifcPushButton_ptr button) {
  // The button handle is not needed, so it is released before the work runs.
  button.reset();
  runGuarded({"Error detected in UploadAction::OnActivate: ", "Unknown error detected in UploadAction::OnActivate.",
              "Unknown error detected in UploadAction::OnActivate."},
             [] {
               // Ignores activation while the placeholder is selected, regardless of the button's
               // enabled state.
               if (isPlaceholderSelected()) {
                 logDebug("Upload button clicked but no workspace selected \xE2\x80\x94 ignoring.");
                 return;
               }
               logDebug("Upload initiation requested.");
               if (const std::optional<std::string> name = selectedWorkspaceName()) {
                 logDebug("NubrixWorkspace selection retrieved.");
                 makeStartFileUploadController().initiateUpload(*name);
                 return;
               }
               // Reached when selectedWorkspaceName finds nothing after the placeholder check
               // passed. The exit runs under runCleanup with its own failure message before the
               // error dialog is shown.
               logError("No workspace selected for upload.");
               runCleanup("ExitDialog failed during no-workspace error handling.",
                          [] { uiFacade().ExitDialog(kDialog, 0); });
               GenericErrorDialog().showDialog("No workspace available.\nPlease create a workspace in Pelorin and try again.",
                                               "", "", true);
             });
}

// The string is built on the first call and returned by reference to every later caller.
const std::string& knowledgeCenterUrl() {
  static const std::string url = "https://help.pelorin.example/creo";
  return url;
}

KnowledgeCenterController::KnowledgeCenterController(IUIFacade& ui, IAuthBrowserOpener& opener, xstring dialogName,
                                                     std::string url)
    : ui(ui), opener(opener), dialogName(std::move(dialogName)), url(std::move(url)) {}

// Returns the address it was given on both paths; an empty address skips the browser but still
// exits the dialog.
std::string KnowledgeCenterController::openKnowledgeCenter() {
  logInfo("Knowledge Center requested from upload dialog.");
  if (url.empty()) {
    logWarning("Knowledge Center URL was empty; embedded browser not opened.");
    ui.ExitDialog(dialogName, 0);
    logInfo("Upload dialog closed after empty Knowledge Center request.");
    return url;
  }
  logDebug("Opening Knowledge Center URL: ", url);
  opener.open(url);
  ui.ExitDialog(dialogName, 0);
  logInfo("Upload dialog closed after Knowledge Center navigation.");
  return url;
}

void KnowledgeCenterAction::OnActivate(uifcPushButton_ptr button) {
  button.reset();
  // runGuarded's result says whether the body completed. On failure the error dialog is shown
  // under a second guard, so its own failure cannot leave the listener.
  const bool opened = runGuarded({"Failed to open Knowledge Center URL from upload dialog: ",
                                  "Failed to open Knowledge Center URL from upload dialog due to a Creo toolkit error.",
                                  "Failed to open Knowledge Center URL from upload dialog due to an unexpected error."},
                                 [] {
                                   std::string url = knowledgeCenterUrl();
                                   CreoAuthBrowserOpener opener;
                                   KnowledgeCenterController controller(uiFacade(), opener, kDialog, std::move(url));
                                   controller.openKnowledgeCenter();
                                 });
  if (!opened) {
    runGuarded({"Failed to open Knowledge Center URL from upload dialog: ",
                "Failed to open Knowledge Center URL from upload dialog due to a Creo toolkit error.",
                "Failed to open Knowledge Center URL from upload dialog due to an unexpected error."},
               [] { showKnowledgeCenterError(); });
  }
}

void showKnowledgeCenterError() {
  GenericErrorDialog().showDialog("We couldn't open the Knowledge Center.\nPlease try again.",
                                  "Unable to Open Knowledge Center", "", false);
}
