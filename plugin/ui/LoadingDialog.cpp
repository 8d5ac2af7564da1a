#include "LoadingDialog.h"

#include "DialogShowing.h"
#include "EntryGuard.h"
#include "StartDialog.h"
#include "UIFacade.h"

#include "core/Logging.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const char* const kDialog = "Loading";

// Set once by the first loading thread and never cleared.
std::atomic<bool> loadingComplete{false};

}  // namespace

void loadingWorker() noexcept {
  try {
    logDebug("Loading worker started.");
  } catch (...) {
  }
  std::this_thread::sleep_for(std::chrono::nanoseconds(3'000'000'000));
  loadingComplete.store(true, std::memory_order_release);
  try {
    logDebug("Loading worker completed.");
  } catch (...) {
  }
}

void LoadingDialog::showDialog() {
  IUIFacade& ui = uiFacade();
  DialogShowing showing(ui, kDialog);
  const bool shown = runGuarded({"Unhandled exception in LoadingDialog::showDialog: ",
                                 "Creo toolkit error detected in LoadingDialog::showDialog.",
                                 "Unknown error detected in LoadingDialog::showDialog."},
                                [&] {
                                  logDebug("Initializing loading dialog UI.");
                                  showing.create();
                                  ui.ActivateDialog(kDialog);
                                  std::thread(loadingWorker).detach();
                                  // Each activation returns while the dialog stays displayed;
                                  // the one under way when the worker finishes still completes.
                                  while (!loadingComplete.load(std::memory_order_acquire)) {
                                    ui.ActivateDialog(kDialog);
                                  }
                                  showing.destroy();
                                  logDebug("Loading dialog closed.");
                                });
  if (!shown) {
    // The sign-in dialog follows in any case; the loading dialog must not stay behind it.
    showing.destroyAfterFailure("DestroyDialog failed during Loading cleanup.");
  }
  logDebug("Launching StartDialog after loading.");
  StartDialog().showDialog();
}
