// What the upload selection dialog's showing and its listeners share; Creo's thread only.
#pragma once

#include "DialogCloseActions.h"
#include "DialogTextHelpers.h"
#include "core/INubrixClient.h"
#include "model/ModelMetadata.h"

#include <uifcListeners.h>

#include <memory>
#include <optional>
#include <vector>

// The seven listener objects of one showing; deleted after the dialog is destroyed.
struct StartFileUploadListeners {
  std::unique_ptr<DialogCloseAction> close;
  std::unique_ptr<uifcDefaultPushButtonListener> cancel;
  std::unique_ptr<uifcDefaultPushButtonListener> signOut;
  std::unique_ptr<uifcDefaultPushButtonListener> upload;
  std::unique_ptr<uifcDefaultPushButtonListener> help;
  std::unique_ptr<uifcDefaultOptionMenuListener> workspaceSelection;
  std::unique_ptr<uifcDefaultDialogListener> dialogDisplay;

  void reset() { *this = StartFileUploadListeners(); }
};

struct StartFileUploadState {
  std::vector<NubrixWorkspace> workspaces;  // in the service's order
  std::optional<NubrixWorkspace> chosenWorkspace;
  bool uploadRequested = false;
  ModelMetadata metadata;
  RevisionLookupKey lookupKey;
  StartFileUploadListeners listeners;
};

StartFileUploadState& startFileUploadState();
