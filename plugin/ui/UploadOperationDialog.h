// The upload progress dialog: one upload attempt of the current model into a chosen workspace,
// from staging on Creo's thread through the worker's transfer to the success state or the
// dialog that fits the failure.
#pragma once

#include "DialogCloseActions.h"
#include "UploadOperationState.h"

#include <uifcListeners.h>
#include <wfcModel.h>
#include <wfcSession.h>

#include <memory>
#include <string>

class UploadOperationDialog {
 public:
  // The whole attempt; lets no exception out. Never returns while the attempt's worker runs.
  UploadDialogOutcome showDialog(NubrixWorkspace workspace);
};

class OpenInPelorinAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

class UploadAnotherWorkspaceAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

// The listener objects of the success state: close box, close button, open, another workspace.
struct UploadListenerSlots {
  std::unique_ptr<DialogCloseAction> closeBox;
  std::unique_ptr<PushButtonCloseAction> closeButton;
  std::unique_ptr<OpenInPelorinAction> open;
  std::unique_ptr<UploadAnotherWorkspaceAction> anotherWorkspace;

  void reset() { *this = UploadListenerSlots(); }
};

// Creo's objects of one attempt; Creo's thread only (never handed to the worker).
struct UploadModelHandles {
  wfcWSession_ptr session;
  pfcModel_ptr currentModel;
  wfcWModel_ptr rootModel;
};

// Fills the record and the dialog before the export; may set a failure code, and throws after
// setting UnsupportedModel.
void populateFieldsBeforeUpload(UploadOperationState& state, UploadModelHandles& handles);
void refreshUploadStatus(const UploadOperationState& state);
// Activates the progress dialog between the components of a long export.
void uploadDialogPump();
// Destroys the progress dialog and shows the dialog for the failure code; may run a retry.
UploadDialogOutcome uploadFailureHandler(UploadOperationState& state, UploadListenerSlots& slots);
void showOpenFileError(const std::string& message);
