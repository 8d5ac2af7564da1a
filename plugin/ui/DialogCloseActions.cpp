/*
 * Listener callbacks that close a dialog through the UI facade with exit status 0. Each runs that
 * call through runGuarded with three texts: for an exception with a message, for a Creo toolkit
 * error, and for an unknown error.
 */
#include "DialogCloseActions.h"

#include "EntryGuard.h"
#include "UIFacade.h"

#include <utility>

void DialogCloseAction::OnClose(uifcDialog_ptr dialog) {
  runGuarded({"Unhandled exception in DialogCloseAction::OnClose: ",
              "Creo toolkit error detected in DialogCloseAction::OnClose.",
              "Unknown error detected in DialogCloseAction::OnClose."},
             [&] { uiFacade().ExitDialog(dialog->GetDialogName(), 0); });
  // The dialog handle is released once the guarded call returns.
  dialog.reset();
}

void PushButtonCloseAction::OnActivate(uifcPushButton_ptr button) {
  runGuarded({"Error while closing dialog using push button: ",
              "Creo toolkit error detected in PushButtonCloseAction::OnActivate.",
              "Unknown error detected in PushButtonCloseAction::OnActivate."},
             [&] { uiFacade().ExitDialog(std::move(button), 0); });
  button.reset();
}
