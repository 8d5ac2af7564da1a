#include "DialogCloseActions.h"

#include "EntryGuard.h"
#include "UIFacade.h"

#include <utility>

namespace {

// A close that does nothing leaves the user stuck in front of the dialog: a failed exit is tried
// once more at once; only when that fails too is the failure logged (the user may try again).
template <class Exit>
void closeWithOneRetry(const EntryFailureTexts& texts, Exit&& exit) noexcept {
  try {
    exit();
    return;
  } catch (...) {
    try {
      logWarning("Closing the dialog failed; trying once more.");
    } catch (...) {
    }
  }
  runGuarded(texts, std::forward<Exit>(exit));
}

}  // namespace

void DialogCloseAction::OnClose(uifcDialog_ptr dialog) {
  closeWithOneRetry({"Unhandled exception in DialogCloseAction::OnClose: ",
                     "Creo toolkit error detected in DialogCloseAction::OnClose.",
                     "Unknown error detected in DialogCloseAction::OnClose."},
                    [&] { uiFacade().ExitDialog(dialog->GetDialogName(), 0); });
  dialog.reset();
}

void PushButtonCloseAction::OnActivate(uifcPushButton_ptr button) {
  closeWithOneRetry({"Error while closing dialog using push button: ",
                     "Creo toolkit error detected in PushButtonCloseAction::OnActivate.",
                     "Unknown error detected in PushButtonCloseAction::OnActivate."},
                    [&] { uiFacade().ExitDialog(button, 0); });
  button.reset();
}
