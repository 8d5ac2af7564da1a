// Signing out from a dialog: the service ends the sign-in, the plug-in forgets the session, the
// browser shows the service's sign-out page and the dialog closes.
#pragma once

#include "BrowserOpener.h"
#include "UIFacade.h"

#include "core/INubrixClient.h"
#include "core/SessionManager.h"

#include <uifcListeners.h>
#include <xstring.h>

#include <memory>
#include <string>

class SignOutController {
 public:
  SignOutController(IUIFacade& ui, IAuthBrowserOpener& opener, ISessionManager& session,
                    std::shared_ptr<INubrixClient> client, xstring dialogName);
  // Gives the sign-out address (empty when the service gave none).
  std::string signOut();

 private:
  IUIFacade& ui;
  IAuthBrowserOpener& opener;
  ISessionManager& session;
  std::shared_ptr<INubrixClient> client;
  xstring dialogName;
};

// SignOutButton of StartFileUpload.
class SignOutAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

// SignOutButton of GenericError.
class GenericErrorSignOutAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

// SignOutButton of UploadFailed.
class UploadFailedSignOutAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};
