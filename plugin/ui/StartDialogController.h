// One sign-in attempt started from the sign-in dialog: get the authorization address, open it in
// the browser, hand the wait for the result to the background and close the dialog at once.
#pragma once

#include "BrowserOpener.h"
#include "UIFacade.h"

#include "core/INubrixClient.h"

#include <xstring.h>

#include <functional>
#include <memory>
#include <string>

// Runs a task in the background and returns at once.
class IAuthFlowRunner {
 public:
  virtual ~IAuthFlowRunner() = default;
  virtual void run(std::function<void()> task) = 0;
};

class StartDialogController {
 public:
  StartDialogController(IUIFacade& ui, IAuthBrowserOpener& opener, IAuthFlowRunner& runner,
                        std::function<void(std::shared_ptr<INubrixClient>)> onAuthCompleted,
                        std::function<void(const std::string&)> onAuthFailed, xstring dialogName);
  // Failures of the client, the browser and the runner pass to the caller.
  void onContinue(std::shared_ptr<INubrixClient> client);

 private:
  void abort();

  IUIFacade& ui;
  IAuthBrowserOpener& opener;
  IAuthFlowRunner& runner;
  std::function<void(std::shared_ptr<INubrixClient>)> onAuthCompleted;
  std::function<void(const std::string&)> onAuthFailed;
  xstring dialogName;
};
