// Tells the user that the last sign-in failed; its one button leads back to the sign-in dialog.
#pragma once

#include <uifcListeners.h>

#include <string>

class SignInFailedDialog {
 public:
  // An empty message keeps the resource's own.
  void showDialog(const std::string& message);
};

// BackToSignInButton of SignInFailed.
class BackToSignInAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

// Whether the user asked to go back to the sign-in dialog; reads and clears the request.
// Creo's UI thread only.
bool takeSignInRetryRequest();
