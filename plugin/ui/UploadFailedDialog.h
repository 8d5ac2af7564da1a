// The dialog of an upload that failed unexpectedly: names the model and the workspace, shows the
// failure, and offers retry (same workspace), cancel and sign-out.
#pragma once

#include <uifcListeners.h>

#include <string>

class UploadFailedDialog {
 public:
  // The choice comes back in uploadRetryRequested(); lets no exception out.
  void showDialog(const std::string& modelAndWorkspace, const std::string& message);
};

// Set by the retry button during the last showing; Creo's thread only.
bool uploadRetryRequested();

class UploadFailedCancelAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

class UploadFailedRetryAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};
