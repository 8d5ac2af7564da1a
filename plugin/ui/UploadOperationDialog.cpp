/*
 * Runs one upload attempt end to end on Creo's thread while a detached worker does the transfer.
 * showDialog gives each attempt a fresh shared state record, which AttemptScope makes current for
 * the listeners. runAttempt creates the dialog, reads the model and fills the labels, then exports
 * the model into the attempt's staging directory. It hands the state to uploadWorker and pumps the
 * dialog with ActivateDialog until the state reports done. On completion the dialog switches to
 * its success layout; a recorded failure goes to uploadFailureHandler, which may start a new
 * attempt on retry, while a thrown failure waits for any started worker, destroys the dialog and
 * shows a generic error.
 */
#include "UploadOperationDialog.h"

#include "BrowserOpener.h"
#include "DialogTextHelpers.h"
#include "EntryGuard.h"
#include "GenericErrorDialog.h"
#include "LoadingDialog.h"
#include "UIFacade.h"
#include "UploadFailedDialog.h"
#include "UploadWorker.h"
#include "core/Logging.h"
#include "core/PluginVersion.h"
#include "core/SessionManager.h"
#include "core/SessionTempDirectory.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "model/CurrentModelChecks.h"
#include "model/ModelExporter.h"
#include "model/ModelMetadataResolver.h"
#include "model/SourceRevision.h"
#include "model/ToolkitHelpers.h"
#include "model/WindchillUtils.h"

#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <pfcSession.h>
#include <pfcSimpRep.h>
#include <pfcSolid.h>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

const char* const kDialog = "Upload";
// Compared as text with the state's primary status line to decide success.
const char* const kCompleteStatus = "Upload Complete!";
const char* const kStartOverText = "We couldn't complete the request.\nPlease start over.";

// One attempt is under way from here until its scope ends (its worker has ended by then); the
// attempt's record is the one the success buttons act on.
class AttemptScope {
 public:
  // Saves the previous record and in-progress flag, so a nested attempt (a retry started from the
  // failure handler) restores the outer one on exit.
  explicit AttemptScope(std::shared_ptr<UploadOperationState> state)
      : previousState(currentUploadState()), previousInProgress(uploadInProgress()) {
    setCurrentUploadState(std::move(state));
    setUploadInProgress(true);
  }
  ~AttemptScope() {
    setCurrentUploadState(std::move(previousState));
    setUploadInProgress(previousInProgress);
  }
  AttemptScope(const AttemptScope&) = delete;
  AttemptScope& operator=(const AttemptScope&) = delete;

 private:
  std::shared_ptr<UploadOperationState> previousState;
  bool previousInProgress;
};

// Keeps the dialog alive until the worker has ended, also on a failure path: the attempt's
// staging and record belong to the worker until then.
void waitForWorker(const UploadOperationState& state, bool dialogExists) {
  // While the dialog exists, each ActivateDialog call handles its events and the loop rechecks
  // done; once an activation throws, the dialog counts as gone and the loop polls every 5 ms
  // instead.
  while (!state.isDone()) {
    if (dialogExists) {
      try {
        uiFacade().ActivateDialog(kDialog);
        continue;
      } catch (...) {
        dialogExists = false;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The flag is cleared before destroying, so a throwing DestroyDialog is never attempted a second
// time; runCleanup is given the text for a failed destroy.
void destroyAfterFailure(bool& dialogExists, const char* failureText) {
  if (!dialogExists) {
    return;
  }
  dialogExists = false;
  runCleanup(failureText, [] { uiFacade().DestroyDialog(kDialog); });
}

// What the worker needs of the model, read here on Creo's thread: the toolkit may not be called
// from the worker.
void handOverModelFacts(UploadOperationState& state, const UploadModelHandles& handles) {
  // A toolkit error is stored with a prefix and flagged apart from other exceptions; either way
  // the error is left in the state rather than thrown, so the upload still starts.
  try {
    state.sourceRevision = resolveSourceRevision(handles.rootModel, state.metadata.sourceRevisionId);
  } catch (const xthrowable& error) {
    state.sourceRevisionError = "source revision could not be read: " + toolkitErrorText(error);
    state.sourceRevisionToolkitError = true;
  } catch (const std::exception& error) {
    state.sourceRevisionError = error.what();
  }
  // Only when the metadata yielded a model path.
  if (state.primaryModelPath) {
    state.lastWriteTime = lastWriteTimeIso8601(*state.primaryModelPath);
  }
}

// The attempt's staging directory, known before the export so that the attempt can later clear
// only its own; the exporter reports a failure to make it its own way.
void noteStagingDirectory(UploadOperationState& state) {
  // A Windchill model already set the directory in populateFieldsBeforeUpload, so that one is
  // kept.
  if (!state.stagingDirectory.empty()) {
    return;
  }
  // A failure here is swallowed and leaves the path empty.
  try {
    state.stagingDirectory = getScopedSessionTempDirectory(state.scopeKey);
  } catch (const std::exception&) {
  }
}

void showSuccessState(UploadOperationState& state, UploadListenerSlots& slots) {
  IUIFacade& ui = uiFacade();
  logDebug("Upload completed; updating dialog state.");
  // Refreshed first, so the labels show completion before the layout changes.
  refreshUploadStatus(state);
  ui.SetLabelImage(kDialog, "ProgressAnimationLabel", "pelorin_upload_complete.png");
  ui.SetDialogModality(kDialog, 4);
  const UploadAddresses addresses = state.addresses();
  // The open button's layout is shown only when at least one address is known; OpenInPelorinAction
  // falls back from the file address to the workspace address.
  const bool hasAddress = !addresses.uploadedFileUrl.empty() || !addresses.workspaceUrl.empty();
  ui.ShowLayout(kDialog, "FooterLayout", false);
  ui.ShowLayout(kDialog, "SuccessActionsLayout", true);
  ui.ShowLayout(kDialog, "OpenInPelorinButtonLayout", hasAddress);
  state.clearDone();
  // The listeners live in the caller's slots so they outlast this function; runAttempt resets them
  // after the dialog is destroyed.
  slots.closeBox = std::make_unique<DialogCloseAction>();
  slots.closeButton = std::make_unique<PushButtonCloseAction>();
  slots.anotherWorkspace = std::make_unique<UploadAnotherWorkspaceAction>();
  ui.AddDialogListener(kDialog, slots.closeBox.get());
  ui.AddPushButtonListener(kDialog, "CloseButton", slots.closeButton.get());
  ui.AddPushButtonListener(kDialog, "UploadAnotherWorkspaceButton", slots.anotherWorkspace.get());
  if (hasAddress) {
    slots.open = std::make_unique<OpenInPelorinAction>();
    ui.AddPushButtonListener(kDialog, "OpenInPelorinButton", slots.open.get());
  }
  // Blocks until a success button or the close box exits the dialog; runAttempt then exits and
  // destroys it.
  ui.ActivateDialog(kDialog);
}

UploadDialogOutcome runAttempt(const std::shared_ptr<UploadOperationState>& statePointer, UploadListenerSlots& slots,
                               bool& dialogExists, bool& workerStarted) {
  UploadOperationState& state = *statePointer;
  IUIFacade& ui = uiFacade();
  UploadModelHandles handles;

  logDebug("Selected workspace assigned: id=", state.workspace.id, ", name=", state.workspace.name);
  // The dialog name doubles as its resource name.
  ui.CreateDialog(kDialog, kDialog);
  // Set at once, so any later throw knows the dialog must be destroyed.
  dialogExists = true;

  populateFieldsBeforeUpload(state, handles);
  // A recorded failure, such as incomplete Windchill metadata, stops before the export; the
  // failure handler destroys the dialog itself, hence the flag is cleared first.
  if (state.failure().code != UploadFailureCode::None) {
    resetUploadStaging(state);
    dialogExists = false;
    return uploadFailureHandler(state, slots);
  }

  // Shows the filled dialog before the export begins.
  ui.ActivateDialog(kDialog);

  noteStagingDirectory(state);
  // Lives until the attempt ends, a retry made in the failure handler included.
  ModelExporter exporter(handles.session, state.scopeKey, uploadDialogPump);
  // The export runs on this thread because the worker may not call the toolkit; the exporter is
  // handed uploadDialogPump to keep the dialog pumped.
  state.exportedFiles = exporter.exportToTempDirectory(handles.rootModel, true);
  state.exportErrorMessage = exporter.getErrorMessage();
  state.exportErrorReason = exporter.getErrorReason();
  // Must come before the worker starts, as these are the last toolkit reads made for it.
  handOverModelFacts(state, handles);

  // The worker holds its own reference to the shared state, which keeps the record alive even if
  // this frame unwinds; workerStarted tells the catch path in showDialog to wait for it.
  std::thread(uploadWorker, statePointer).detach();
  workerStarted = true;
  // Each pass copies the status into the labels, then pumps the dialog.
  while (!state.isDone()) {
    refreshUploadStatus(state);
    ui.ActivateDialog(kDialog);
  }
  // The worker has ended: nothing below may wait for it again (the success state clears the
  // done flag for its buttons).
  workerStarted = false;

  // Success is known only by the primary status text; a state that is neither complete nor failed
  // falls through and closes the dialog.
  if (state.status().primary == kCompleteStatus) {
    showSuccessState(state, slots);
  } else if (state.failure().code != UploadFailureCode::None) {
    dialogExists = false;
    return uploadFailureHandler(state, slots);
  }

  // Reached after a success button exits the dialog, or at once when there was neither success nor
  // failure.
  ui.ExitDialog(kDialog, 0);
  ui.DestroyDialog(kDialog);
  dialogExists = false;
  slots.reset();
  logDebug("Upload dialog closed.");
  // The outcome is read before the flag is cleared; the record is then left with no addresses and
  // no pending request.
  const UploadDialogOutcome outcome =
      state.uploadAnotherWorkspace ? UploadDialogOutcome::ReturnToSelection : UploadDialogOutcome::Finished;
  state.setAddresses(std::string(), std::string());
  state.uploadAnotherWorkspace = false;
  return outcome;
}

// After a thrown failure: the generic error dialog, by the failure code.
void reportThrownFailure(UploadOperationState& state) {
  const UploadFailure failure = state.failure();
  // Only the unsupported-model case has its own title and text, and its failure is cleared once
  // reported; every other thrown failure gets the start-over text.
  if (failure.code == UploadFailureCode::UnsupportedModel) {
    GenericErrorDialog().showDialog(failure.message, "Unsupported Model", "", false);
    state.setFailure(UploadFailureCode::None, std::string());
    return;
  }
  GenericErrorDialog().showDialog(kStartOverText, "", "", true);
}

}  // namespace

UploadDialogOutcome UploadOperationDialog::showDialog(NubrixWorkspace workspace) {
  // Each attempt has a record of its own, so nothing of an earlier attempt is left in it.
  const auto state = std::make_shared<UploadOperationState>();
  // Restores the previous current record and in-progress flag on every exit path, retries
  // included.
  AttemptScope attempt(state);
  UploadListenerSlots slots;
  bool dialogExists = false;
  bool workerStarted = false;
  bool unknownFailure = false;
  try {
    logDebug("Initializing upload workflow.");
    state->workspace = std::move(workspace);
    // Returns directly on success or on a handled failure; only exceptions reach the cleanup
    // below.
    return runAttempt(state, slots, dialogExists, workerStarted);
  } catch (const std::exception& error) {
    logCaught("Error detected in UploadOperationDialog::showDialog: ", error.what());
  } catch (...) {
    logCaught("Unknown error detected in UploadOperationDialog::showDialog.");
    // An unknown exception always gets the start-over text, whatever failure code the state holds.
    unknownFailure = true;
  }
  // The worker owns the staging and the record until done, so it is waited for before the dialog
  // goes.
  if (workerStarted) {
    waitForWorker(*state, dialogExists);
  }
  // Comes after the wait, because waitForWorker pumps the dialog while it still exists.
  destroyAfterFailure(dialogExists, "DestroyDialog failed during UploadOperation cleanup.");
  slots.reset();
  // The error dialogs appear only after the upload dialog is destroyed and its listeners are
  // freed.
  runGuarded({"Error detected in UploadOperationDialog::showDialog: ",
              "Unknown error detected in UploadOperationDialog::showDialog.",
              "Unknown error detected in UploadOperationDialog::showDialog."},
             [&] {
               if (unknownFailure) {
                 GenericErrorDialog().showDialog(kStartOverText, "", "", true);
               } else {
                 reportThrownFailure(*state);
               }
             });
  return UploadDialogOutcome::ClosedAfterError;
}

void populateFieldsBeforeUpload(UploadOperationState& state, UploadModelHandles& handles) {
  IUIFacade& ui = uiFacade();
  logDebug("Populating upload dialog fields.");
  // With no session this throws, and showDialog's catch path handles it.
  handles.session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  if (!handles.session) {
    logError("Creo session unavailable while preparing upload dialog.");
    throw std::runtime_error("Creo session unavailable while preparing upload dialog.");
  }
  handles.currentModel = handles.session->GetCurrentModel();
  handles.rootModel = wfcWModel::cast(handles.currentModel);
  if (!handles.rootModel) {
    logError("Current model unavailable while preparing upload dialog.");
    throw std::runtime_error("Current model unavailable while preparing upload dialog.");
  }

  // Kept as an int for comparison with the pfcMDL constants below.
  const int type = static_cast<int>(handles.rootModel->GetType());
  state.modelType = type;
  logDebug("populateFieldsBeforeUpload: root model resolved. type=", modelTypeName(type), "(", type, ")");

  const std::string origin = toStdString(handles.rootModel->GetOrigin());
  state.modelOrigin = origin;
  const bool windchill = WindchillUtils::isWindchillOrigin(origin);
  // For a Windchill model the scope key comes from the origin and version stamp, and the staging
  // directory is made now so a local copy can feed the metadata; a failed copy only makes the
  // metadata partial.
  if (windchill) {
    logInfo("Root model is loaded from a Windchill workspace; pre-copying for metadata resolution.");
    state.scopeKey =
        WindchillUtils::makeStagingScopeKey(origin, toStdString(handles.rootModel->GetVersionStamp()));
    const std::filesystem::path directory = getScopedSessionTempDirectory(state.scopeKey);
    state.stagingDirectory = directory;
    const std::optional<std::filesystem::path> copy = WindchillUtils::ensureLocalCopy(
        handles.session, origin, toStdString(handles.rootModel->GetFileName()), directory);
    if (!copy) {
      logWarning("Failed to stage Windchill model locally; metadata will be partial.");
    }
    state.metadata = getModelMetadata(handles.rootModel, copy);
  } else {
    state.metadata = getModelMetadata(handles.rootModel);
    // Outside Windchill the scope key is derived from the metadata after it has been read.
    state.scopeKey = makeUploadTempScopeKey(state.metadata);
  }
  const ModelMetadata& metadata = state.metadata;
  state.primaryModelPath = metadata.modelPath;

  // A Windchill model needs both a local path and a source revision id; missing either records an
  // Unexpected failure without throwing, which runAttempt sends to the failure handler.
  if (windchill && (!state.primaryModelPath || metadata.sourceRevisionId.empty())) {
    logWarning("Windchill model metadata is incomplete; aborting upload before transfer.");
    state.setFailure(UploadFailureCode::Unexpected,
                     "We couldn't read the Windchill revision information required for upload.\n"
                     "Please reopen the model and try again.");
    return;
  }

  bool simplified = false;
  if (type == pfcMDL_ASSEMBLY || type == pfcMDL_PART) {
    logDebug("populateFieldsBeforeUpload: checking simplified representation state for ", metadata.fileName);
    try {
      const pfcSimpRep_ptr representation = pfcSolid::cast(handles.currentModel)->GetActiveSimpRep();
      // Any non-zero representation type counts as simplified; a toolkit error during the check
      // leaves it false and is only logged.
      if (representation && representation->GetSimpRepType() != 0) {
        simplified = true;
        logDebug("populateFieldsBeforeUpload: non-master simplified representation active for ",
                 metadata.fileName);
      }
    } catch (const xthrowable& error) {
      logDebug("populateFieldsBeforeUpload: simplified representation check skipped. file=", metadata.fileName,
               ", exception=", toolkitErrorText(error));
    }
  } else {
    logDebug("populateFieldsBeforeUpload: skipping simplified representation check for non-solid model. type=",
             modelTypeName(type), "(", type, "), file=", metadata.fileName);
  }

  // An unsupported model records its message and throws, so it takes showDialog's catch path and
  // reportThrownFailure rather than the failure handler.
  const std::string unsupported = unsupportedModelMessage(metadata.fileName, simplified);
  if (!unsupported.empty()) {
    logWarning("Upload dialog rejected unsupported file: ", metadata.fileName, ", type=", modelTypeName(type),
               ", is_simplified_rep=", simplified ? 1 : 0);
    state.setFailure(UploadFailureCode::UnsupportedModel, unsupported);
    throw std::runtime_error("Unsupported model");
  }

  logDebug("Upload temp scope key prepared for root model: key_length=", state.scopeKey.size());
  // An empty key is only warned about; the upload goes on.
  if (state.scopeKey.empty()) {
    logWarning("Upload temp scope key is empty; temp directory isolation may degrade.");
  }
  logDebug("Resolved model metadata: filename=", metadata.fileName);
  if (state.primaryModelPath) {
    logDebug("Resolved model path: ", pathToUtf8(*state.primaryModelPath));
  }

  ui.SetLabelText(kDialog, "ModelNameLabel", metadata.fileName);
  ui.SetLabelText(kDialog, "WorkspaceNameLabel", state.workspace.name);
  logDebug("Upload dialog label: ", metadata.fileName, " -> workspace ", state.workspace.name, " (id=",
           state.workspace.id, ")");
  ui.SetLabelText(kDialog, "ModelSizeLabel", sizeText(metadata.fileSizeMb));

  const std::shared_ptr<const NubrixUser> user = sessionManager().getUser();
  // A missing user or an empty email leaves the label as the resource defines it.
  if (!user) {
    logWarning("User details unavailable while populating upload dialog.");
  } else if (!user->email.empty()) {
    ui.SetLabelText(kDialog, "UserEmailLabel", user->email);
  }

  // The initial status is written to the state, then pushed to the labels by refreshUploadStatus
  // at the end.
  state.setStatus("Preparing data from Creo...", "Exporting your data for upload...");
  ui.SetLabelImage(kDialog, "ProgressAnimationLabel", "pelorin_upload_spinner.gif");
  ui.ShowLayout(kDialog, "FooterLayout", true);
  ui.ShowLayout(kDialog, "SuccessActionsLayout", false);
  // Shown during the upload; showSuccessState sets it again according to whether an address
  // exists.
  ui.ShowLayout(kDialog, "OpenInPelorinButtonLayout", true);
  ui.SetLabelText(kDialog, "IntegrationVersionLabel", std::string("Version ") + kPluginVersion);
  refreshUploadStatus(state);
}

void refreshUploadStatus(const UploadOperationState& state) {
  const UploadStatusLines status = state.status();
  IUIFacade& ui = uiFacade();
  ui.SetLabelText(kDialog, "PrimaryStatusLabel", status.primary);
  // The bare "Uploaded" status gets the local time appended at display time; every other secondary
  // text passes through unchanged.
  ui.SetLabelText(kDialog, "SecondaryStatusLabel",
                  status.secondary == "Uploaded" ? "Uploaded " + currentLocalTimeText() : status.secondary);
}

// Handed to the exporter; one activation pass of the upload dialog.
void uploadDialogPump() { uiFacade().ActivateDialog(kDialog); }

UploadDialogOutcome uploadFailureHandler(UploadOperationState& state, UploadListenerSlots& slots) {
  logDebug("An error occurred while uploading. Displaying the error dialog.");
  state.clearDone();
  // The dialog is destroyed and its listeners freed before any error dialog appears.
  runCleanup("DestroyDialog failed during upload failure cleanup.", [] { uiFacade().DestroyDialog(kDialog); });
  slots.reset();

  const UploadFailure failure = state.failure();
  UploadDialogOutcome outcome = UploadDialogOutcome::ClosedAfterError;
  switch (failure.code) {
    case UploadFailureCode::WorkspaceNotAccessible:
      logDebug("Workspace not accessible. Showing error to return to upload dialog.");
      // Returns to selection only when the error dialog returns true; otherwise the outcome stays
      // ClosedAfterError.
      if (GenericErrorDialog().showDialog(failure.message, "Workspace no longer accessible", "Back to Upload", true)) {
        outcome = UploadDialogOutcome::ReturnToSelection;
      }
      break;
    case UploadFailureCode::SessionExpired:
      logDebug("Auth expired during upload. Redirecting to sign-in.");
      // Only when accepted is the session cleared and sign-in started through the loading dialog.
      if (GenericErrorDialog().showDialog(failure.message, "Session Expired", "Back to Sign In", true)) {
        sessionManager().clear();
        LoadingDialog().showDialog();
        outcome = UploadDialogOutcome::SignInStarted;
      }
      break;
    case UploadFailureCode::UnsupportedModel:
      logDebug("Unsupported model type. Showing error.");
      GenericErrorDialog().showDialog(failure.message, "Unsupported Model", "", false);
      break;
    default: {
      // Model name, a separator, then the workspace name, for the failed dialog's
      // model-and-workspace label.
      const std::string text = state.metadata.fileName + "  \xE2\x86\x92  " + state.workspace.name;
      try {
        UploadFailedDialog().showDialog(text, failure.message);
      } catch (...) {
        logError("UploadFailedDialog failed to display. Falling back to GenericErrorDialog.");
        GenericErrorDialog().showDialog(kStartOverText, "", "", true);
      }
      // A retry starts a new attempt with the same workspace and returns its outcome; this
      // attempt's AttemptScope is still active, and the new one nests inside it.
      if (uploadRetryRequested()) {
        logInfo("User requested upload retry.");
        return UploadOperationDialog().showDialog(state.workspace);
      }
      break;
    }
  }
  // Cleared so the record carries no failure after it has been reported.
  state.setFailure(UploadFailureCode::None, std::string());
  return outcome;
}

void OpenInPelorinAction::OnActivate(uifcPushButton_ptr button) {
  // Set only after the browser call and the dialog exit both succeed; any exception leaves it
  // false, and the open-file error is shown after the handle is released.
  bool opened = false;
  try {
    const std::shared_ptr<UploadOperationState> state = currentUploadState();
    // With no current record both addresses are empty.
    const UploadAddresses addresses = state ? state->addresses() : UploadAddresses{};
    std::string address = addresses.uploadedFileUrl;
    if (address.empty()) {
      logWarning("Uploaded file URL unavailable; falling back to workspace URL.");
      address = addresses.workspaceUrl;
    }
    CreoAuthBrowserOpener opener;
    opener.open(address);
    uiFacade().ExitDialog(std::move(button), 0);
    opened = true;
  } catch (const std::exception& error) {
    logCaught("Open in Pelorin failed: ", error.what());
  } catch (const xthrowable& error) {
    logCaught("Open in Pelorin failed with toolkit error: ", toolkitErrorText(error));
  } catch (...) {
    logCaught("Open in Pelorin failed with an unknown error.");
  }
  // Released before any error dialog is shown, whether or not ExitDialog already took it.
  button.reset();
  if (!opened) {
    runGuarded({"Open in Pelorin failed: ", "Open in Pelorin failed with an unknown error.",
                "Open in Pelorin failed with an unknown error."},
               [] { showOpenFileError("We couldn't open the uploaded file in Pelorin.\nPlease try again."); });
  }
}

void UploadAnotherWorkspaceAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error in UploadAnotherWorkspaceAction::OnActivate: ",
              "Unknown error in UploadAnotherWorkspaceAction::OnActivate.",
              "Unknown error in UploadAnotherWorkspaceAction::OnActivate."},
             [&] {
               // Only flags the current record; runAttempt reads the flag after the dialog exits
               // and returns ReturnToSelection.
               if (const std::shared_ptr<UploadOperationState> state = currentUploadState()) {
                 state->uploadAnotherWorkspace = true;
               }
               uiFacade().ExitDialog(std::move(button), 0);
             });
  button.reset();
}

void showOpenFileError(const std::string& message) {
  GenericErrorDialog().showDialog(message, "Unable to Open File", "", false);
}
