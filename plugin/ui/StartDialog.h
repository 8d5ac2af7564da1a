// The sign-in dialog: its button starts the service's browser sign-in. After a failed attempt
// the sign-in-failed dialog is shown in its place.
#pragma once

#include <uifcListeners.h>

class StartDialog {
 public:
  // Returns when the dialog chain it starts (sign-in failed, back to sign-in) has ended.
  void showDialog();
};

// LoginButton of Start.
class ContinueAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};
