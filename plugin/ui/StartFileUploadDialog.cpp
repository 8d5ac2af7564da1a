/*
 * Shows the upload selection dialog for the current model and returns to it whenever the progress
 * dialog asks to go back to selection. Each pass resets the shared selection state and prepares
 * the model locally. It then creates the dialog through a SelectionShowing and fills it with
 * addModelInfo, addUserInfo and populateWorkspaces. Finally it runs the dialog with ActivateDialog
 * while the listeners write the chosen workspace and the upload flag into the shared state. The
 * dialog is destroyed before that state is read, and the listeners are deleted only after the
 * destroy. Exceptions from a pass go through the same showing's failure clean-up, and showDialog
 * turns them into an error dialog.
 */
#include "StartFileUploadDialog.h"

#include "DialogCloseActions.h"
#include "DialogShowing.h"
#include "DialogTextHelpers.h"
#include "GenericErrorDialog.h"
#include "LoadingDialog.h"
#include "SignOut.h"
#include "StartFileUploadListeners.h"
#include "StartFileUploadState.h"
#include "UIFacade.h"
#include "UploadOperationDialog.h"
#include "WorkspaceItems.h"
#include "core/AccountLookups.h"
#include "core/Logging.h"
#include "core/PluginVersion.h"
#include "core/SessionManager.h"
#include "core/SessionTempDirectory.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "model/CurrentModelChecks.h"
#include "model/ModelMetadataResolver.h"
#include "model/SourceRevision.h"
#include "model/UnsavedChanges.h"
#include "model/WindchillUtils.h"

#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <pfcSession.h>
#include <pfcSolid.h>
#include <wfcModel.h>
#include <wfcSession.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

// Dialog name used for every component look-up here; the listeners file reaches the same dialog by
// the same string.
const char* const kDialog = "StartFileUpload";

// One showing's dialog and the listeners it attached: after a failure only what this showing
// made is destroyed and deleted, never a dialog of the same name or listeners that another
// showing holds.
class SelectionShowing {
 public:
  explicit SelectionShowing(IUIFacade& ui) : dialog(ui, kDialog) {}

  // ownsListeners is set only after create returns, so a create that throws leaves the shared
  // listeners untouched when clean-up runs.
  void create() {
    dialog.create();
    ownsListeners = true;
  }
  // Listeners are deleted only once the dialog is gone: after a failed destroy the clean-up
  // tries again.
  void destroy() {
    dialog.destroy();
    deleteListeners();
  }
  // Noexcept so it can run inside catch blocks; the listeners are deleted at most once, because
  // the flag is cleared before the reset.
  void destroyAfterFailure() noexcept {
    dialog.destroyAfterFailure("DestroyDialog failed during StartFileUpload cleanup.");
    deleteListeners();
  }

 private:
  void deleteListeners() noexcept {
    if (ownsListeners) {
      ownsListeners = false;
      // Resets all seven listener pointers in the shared state, freeing the objects the dialog had
      // registered.
      startFileUploadState().listeners.reset();
    }
  }

  DialogShowing dialog;
  // True from a successful create until the listeners are deleted.
  bool ownsListeners = false;
};

void showFailure(const std::string& message) {
  GenericErrorDialog().showDialog(message, "", "", true);
}

// The session expired while the workspaces were listed: the user may go back to sign-in.
void offerSignInAgain() {
  // The dialog's result is taken as the user's choice to go back; only then is the session cleared
  // and the loading dialog shown.
  const bool backToSignIn = GenericErrorDialog().showDialog(
      "Your session has expired.\nPlease sign in again to continue.", "Session Expired", "Back to Sign In", true);
  if (!backToSignIn) {
    return;
  }
  sessionManager().clear();
  logInfo("Session cleared after auth failure. Redirecting to sign-in.");
  LoadingDialog().showDialog();
}

// Size text, with the component count appended for assemblies. For example, an assembly whose
// component feature list holds 3 entries gives the sizeText result followed by " (3 components)".
// A null feature list counts as 0.
std::string countedSizeText(const ModelMetadata& metadata, int modelType, const wfcWModel_ptr& model) {
  std::string text = sizeText(metadata.fileSizeMb);
  if (modelType == pfcMDL_ASSEMBLY) {
    const pfcFeatures_ptr components = pfcSolid::cast(model)->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
    const int count = components ? static_cast<int>(components->getarraysize()) : 0;
    text += " (" + std::to_string(count) + " components)";
  }
  return text;
}

// One showing; gives the workspace to upload into, when the user chose one.
std::optional<NubrixWorkspace> showSelectionSteps(SelectionShowing& showing) {
  // Clears what the previous pass left, so returning to selection can never reuse an old choice,
  // flag or revision key.
  StartFileUploadState& state = startFileUploadState();
  state.uploadRequested = false;
  state.chosenWorkspace.reset();
  state.lookupKey = RevisionLookupKey{};

  logDebug("Upload dialog opened.");
  // An empty string means the model is ready; any other text is shown to the user, and no dialog
  // is created.
  const std::string problem = prepareModelLocally();
  if (!problem.empty()) {
    logWarning("Model preparation failed; upload dialog will not be shown.");
    GenericErrorDialog().showDialog(problem, "", "", false);
    return std::nullopt;
  }

  IUIFacade& ui = uiFacade();
  showing.create();
  // The close listener is stored in the shared state right after create, so deleteListeners owns
  // it from then on.
  state.listeners.close = std::make_unique<DialogCloseAction>();
  ui.AddDialogListener(kDialog, state.listeners.close.get());

  logDebug("Populating model data.");
  try {
    // addModelInfo throws runtime_error when the session or model is missing; the dialog is torn
    // down before its message is shown. Other exception types pass on to showSelection.
    addModelInfo();
  } catch (const std::runtime_error& error) {
    logError("Model metadata resolution failed; Aborting upload.");
    showing.destroyAfterFailure();
    GenericErrorDialog().showDialog(std::string("An error occurred while processing model:\n\n") + error.what(), "",
                                    "", false);
    return std::nullopt;
  }

  addUserInfo();
  // Only the no-session result (2) aborts. An empty workspace list (1) still shows the dialog,
  // with its no-workspaces layout.
  if (populateWorkspaces() == 2) {
    logWarning("Auth expired; aborting upload dialog.");
    showing.destroyAfterFailure();
    offerSignInAgain();
    return std::nullopt;
  }

  logDebug("Displaying model information.");
  // Runs the dialog until a listener exits it; by then initiateUpload may have filled
  // uploadRequested and chosenWorkspace.
  ui.ActivateDialog(kDialog);

  logDebug("Destroying startFileUploadDialog");
  // This destroy may throw; showSelection's catch then calls destroyAfterFailure, and the
  // listeners stay alive until that runs.
  showing.destroy();
  logDebug("Upload dialog closed.");

  // Both must hold. uploadRequested is set only by initiateUpload, together with the workspace.
  if (state.uploadRequested && state.chosenWorkspace) {
    return *state.chosenWorkspace;
  }
  return std::nullopt;
}

// Owns the showing for one pass, so an exception of any type from the steps tears down what this
// pass made before it is rethrown to showDialog.
std::optional<NubrixWorkspace> showSelection() {
  SelectionShowing showing(uiFacade());
  try {
    return showSelectionSteps(showing);
  } catch (...) {
    showing.destroyAfterFailure();
    throw;
  }
}

}  // namespace

// Reads the current model through the session and stores its metadata and revision lookup key in
// the shared state for the listeners' revision check. It fills the model labels, icon and
// warnings, and registers six listeners. Throws runtime_error when the session or the model is
// missing.
void addModelInfo() {
  StartFileUploadState& state = startFileUploadState();
  IUIFacade& ui = uiFacade();
  logDebug("Resolving model metadata for upload dialog.");
  const wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  if (!session) {
    logError("Creo session unavailable while building upload dialog.");
    throw std::runtime_error("Creo session is unavailable.");
  }
  const wfcWModel_ptr model = wfcWModel::cast(session->GetCurrentModel());
  if (!model) {
    logError("Current model unavailable while building upload dialog.");
    throw std::runtime_error("No model is currently open.");
  }

  const int type = static_cast<int>(model->GetType());
  logDebug("addModelInfo: building dialog state for model. type=", modelTypeName(type), "(", type, ")");

  std::optional<std::filesystem::path> localCopy;
  const std::string origin = toStdString(model->GetOrigin());
  // Models with a Windchill origin are first copied into a session temporary directory keyed by
  // origin and version stamp. Metadata is then read from that copy; other models pass no copy.
  if (WindchillUtils::isWindchillOrigin(origin)) {
    const std::string key = WindchillUtils::makeStagingScopeKey(origin, toStdString(model->GetVersionStamp()));
    const std::filesystem::path directory = getScopedSessionTempDirectory(key);
    localCopy = WindchillUtils::ensureLocalCopy(session, origin, toStdString(model->GetFileName()), directory);
  }

  state.metadata = getModelMetadata(model, localCopy);
  const SourceRevision revision = resolveSourceRevision(model, state.metadata.sourceRevisionId);
  // The key combines the metadata with the resolved source revision; showExistingRevision later
  // sends it to the look-up.
  state.lookupKey = revisionLookupKey(state.metadata, revision);
  const ModelMetadata& metadata = state.metadata;
  logDebug("Model metadata resolved: filename=", metadata.fileName);

  // Drawings never show the unsaved warning, and hasUnsavedChanges is not called for them.
  const bool unsaved = type != pfcMDL_DRAWING && hasUnsavedChanges();

  logDebug("Setting filename label.");
  ui.SetLabelText(kDialog, "FileNameValue", metadata.fileName);
  logDebug("Setting last modified label.");
  ui.SetLabelText(kDialog, "LastModifiedValue", metadata.lastModified);
  logDebug("Model metadata populated: filename=", metadata.fileName);
  if (!metadata.lastModified.empty()) {
    logDebug("Model metadata last_modified=", metadata.lastModified);
  }

  const std::string size = countedSizeText(metadata, type, model);
  logDebug("Setting file size label: ", size);
  ui.SetLabelText(kDialog, "SizeValue", size);

  ui.SetLabelImage(kDialog, "ModelIconLabel",
                   type == pfcMDL_ASSEMBLY ? "pelorin_file_upload_asm_icon.svg" : "pelorin_file_upload_single_icon.svg");
  // Because unsaved is always false for drawings, at most one of these two warnings is shown.
  ui.ShowLayout(kDialog, "DrwWarningLayout", type == pfcMDL_DRAWING);
  ui.ShowLayout(kDialog, "UnsavedModelWarningLayout", unsaved);

  logDebug("Assigning actions and listeners to upload dialog.");
  StartFileUploadListeners& listeners = state.listeners;
  // Each listener is kept in the shared state before it is registered, so the deletion after
  // destroy frees exactly what the dialog referenced.
  listeners.cancel = std::make_unique<PushButtonCloseAction>();
  ui.AddPushButtonListener(kDialog, "CancelButton", listeners.cancel.get());
  listeners.signOut = std::make_unique<SignOutAction>();
  ui.AddPushButtonListener(kDialog, "SignOutButton", listeners.signOut.get());
  listeners.upload = std::make_unique<UploadAction>();
  ui.AddPushButtonListener(kDialog, "UploadButton", listeners.upload.get());
  listeners.help = std::make_unique<KnowledgeCenterAction>();
  ui.AddPushButtonListener(kDialog, "KnowledgeCenterButton", listeners.help.get());
  listeners.workspaceSelection = std::make_unique<CheckExistingRevisionOnWorkspaceSelect>();
  ui.AddOptionMenuListener(kDialog, "WorkspaceDropdown", listeners.workspaceSelection.get());
  listeners.dialogDisplay = std::make_unique<CheckExistingRevisionOnDialogDisplay>();
  ui.AddDialogListener(kDialog, listeners.dialogDisplay.get());
}

// Fills the user labels even when no user is cached, by passing an empty user to welcomeText.
void addUserInfo() {
  IUIFacade& ui = uiFacade();
  logDebug("Fetching user details for upload dialog.");
  std::optional<NubrixUser> user;
  if (const std::shared_ptr<const NubrixUser> cached = sessionManager().getUser()) {
    user = *cached;
  } else {
    logWarning("User details unavailable for upload dialog.");
  }
  const Greeting greeting = welcomeText(user);
  logDebug("Assigning user information to upload dialog.");
  ui.SetLabelText(kDialog, "UserEmailLabel", greeting.email);
  ui.SetLabelText(kDialog, "WelcomeBackLabel", greeting.line);
  ui.SetLabelText(kDialog, "IntegrationVersionLabel", std::string("Version ") + kPluginVersion);
}

// A failed fetch is taken as an expired session and returns 2 without touching the dialog.
// Otherwise the fetched list replaces the shared one, and the dropdown gets a placeholder followed
// by one item per workspace. For example, two workspaces give three items and return 0. None gives
// only the placeholder, shows NoWorkspacesLayout, hides the buttons and returns 1.
int populateWorkspaces() {
  StartFileUploadState& state = startFileUploadState();
  IUIFacade& ui = uiFacade();
  logDebug("Fetching workspaces for upload dialog.");
  std::optional<std::vector<NubrixWorkspace>> fetched = fetchWorkspaces();
  if (!fetched) {
    logWarning("Auth failure detected while fetching workspaces. Session may have expired.");
    return 2;
  }
  xstringsequence_ptr names = xstringsequence::create();
  xstringsequence_ptr texts = xstringsequence::create();
  // The listeners compare against this placeholder name to tell that no workspace is chosen.
  names->append("__select_placeholder__");
  texts->append("Select...");

  state.workspaces = std::move(*fetched);
  logDebug("Workspaces loaded: count=", state.workspaces.size());
  // Item names identify the workspace; the user reads its display name.
  for (const NubrixWorkspace& workspace : state.workspaces) {
    names->append(workspaceItemName(workspace));
    texts->append(workspaceDisplayName(workspace.name));
  }
  logDebug("Adding workspaces to upload dialog.");
  ui.SetOptionMenuItems(kDialog, "WorkspaceDropdown", names, texts);

  const bool none = state.workspaces.empty();
  ui.ShowLayout(kDialog, "NoWorkspacesLayout", none);
  ui.ShowLayout(kDialog, "ButtonsLayout", !none);
  if (!none) {
    // Upload starts disabled and grey until the selection listener sees a real workspace.
    ui.SetButtonEnabled(kDialog, "UploadButton", false);
    ui.SetButtonBackgroundColor(kDialog, "UploadButton", 190, 190, 190);
  }
  return none ? 1 : 0;
}

// Repeats selection and upload until the user cancels or the upload dialog ends with anything but
// ReturnToSelection. Exceptions are caught from the most specific kind down to any; each is logged
// and shown as an error dialog, so none escapes. runtime_error must come before std::exception,
// from which it derives.
void StartFileUploadDialog::showDialog() {
  try {
    for (;;) {
      const std::optional<NubrixWorkspace> workspace = showSelection();
      if (!workspace) {
        return;
      }
      logInfo("Launching upload operation dialog.");
      // Only ReturnToSelection starts another pass, which resets the state at its start.
      if (UploadOperationDialog().showDialog(*workspace) != UploadDialogOutcome::ReturnToSelection) {
        return;
      }
      logInfo("Returning to upload dialog after workspace error.");
    }
  } catch (const std::runtime_error& error) {
    logError("Error detected in StartFileUploadDialog::showDialog: ", error.what());
    showFailure("An error occurred while preparing the upload.\nPlease try again.");
  } catch (const std::exception& error) {
    logError("std::exception in StartFileUploadDialog::showDialog. type=", typeid(error).name(),
             ", what=", error.what());
    showFailure("An error occurred while preparing the upload.\nPlease try again.");
  } catch (const xthrowable& error) {
    logError("Creo toolkit error in StartFileUploadDialog::showDialog. exception=", toolkitErrorText(error));
    showFailure("A Creo error occurred while opening the upload dialog.\nPlease try again.");
  } catch (...) {
    logError("Unknown exception in StartFileUploadDialog::showDialog: the exception is of no known kind; "
             "a Creo ABI mismatch is possible.");
    showFailure("An unexpected error occurred.\nPlease restart and try again.");
  }
}
