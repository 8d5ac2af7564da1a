// The two generic ways to close a dialog: its close box, and a push button that only closes it.
#pragma once

#include <uifcListeners.h>

class DialogCloseAction : public uifcDefaultDialogListener {
 public:
  void OnClose(uifcDialog_ptr dialog) override;
};

class PushButtonCloseAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};
