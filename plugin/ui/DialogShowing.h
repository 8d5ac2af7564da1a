// One showing of a dialog: created from the resource of its own name, destroyed once by the code
// that showed it. After a failure the clean-up destroys it only if this showing created it and
// has not destroyed it yet, so that a failed creation never destroys a dialog of the same name
// that another showing owns.
#pragma once

#include "EntryGuard.h"
#include "UIFacade.h"

class DialogShowing {
 public:
  DialogShowing(IUIFacade& ui, const char* name) : ui(ui), name(name) {}
  DialogShowing(const DialogShowing&) = delete;
  DialogShowing& operator=(const DialogShowing&) = delete;

  void create() {
    ui.CreateDialog(name, name);
    exists = true;
  }
  void destroy() {
    ui.DestroyDialog(name);
    exists = false;
  }
  // After a failure: destroys the dialog if it still exists; a failure is logged at DEBUG.
  void destroyAfterFailure(const char* failureText) noexcept {
    if (exists) {
      runCleanup(failureText, [this] { destroy(); });
    }
  }

 private:
  IUIFacade& ui;
  const char* name;
  bool exists = false;
};
