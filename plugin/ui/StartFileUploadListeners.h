// The listeners of the upload selection dialog: choosing a workspace (and showing the dialog)
// looks up an existing revision of the model there; Upload records the chosen workspace; Help
// opens the help page in the embedded browser.
#pragma once

#include "BrowserOpener.h"
#include "DialogTextHelpers.h"
#include "UIFacade.h"
#include "core/INubrixClient.h"

#include <uifcListeners.h>
#include <xstring.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one listener callback needs of the selection's shared state.
class StartFileUploadController {
 public:
  StartFileUploadController(IUIFacade& ui, std::shared_ptr<INubrixClient> client,
                            std::vector<NubrixWorkspace>* workspaces,
                            std::optional<NubrixWorkspace>* chosenWorkspace, bool* uploadRequested, xstring dialogName,
                            xstring existingRevisionLayout);
  // The selected item names a listed workspace: it is recorded and the dialog exits.
  bool initiateUpload(const std::string& selectedItem);
  // Shows or hides the existing-revision layout by the look-up's answer; leaves it without one.
  std::optional<bool> showExistingRevision(const std::optional<std::string>& selectedItem,
                                           const std::shared_ptr<const NubrixLocalAuthTokens>& tokens,
                                           const RevisionLookupKey& key);

 private:
  IUIFacade& ui;
  std::shared_ptr<INubrixClient> client;
  std::vector<NubrixWorkspace>* workspaces;
  std::optional<NubrixWorkspace>* chosenWorkspace;
  bool* uploadRequested;
  xstring dialogName;
  xstring existingRevisionLayout;
};

StartFileUploadController makeStartFileUploadController();

bool isPlaceholderSelected();
// The selected item's name; nothing for no selection or the placeholder.
std::optional<std::string> selectedWorkspaceName();
void checkExistingRevision();

class UploadAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

class CheckExistingRevisionOnWorkspaceSelect : public uifcDefaultOptionMenuListener {
 public:
  void OnSelect(uifcOptionMenu_ptr menu) override;
};

class CheckExistingRevisionOnDialogDisplay : public uifcDefaultDialogListener {
 public:
  void OnDisplay(uifcDialog_ptr dialog) override;
};

// The help page's address, fixed when the plug-in is loaded.
const std::string& knowledgeCenterUrl();

class KnowledgeCenterController {
 public:
  KnowledgeCenterController(IUIFacade& ui, IAuthBrowserOpener& opener, xstring dialogName, std::string url);
  std::string openKnowledgeCenter();

 private:
  IUIFacade& ui;
  IAuthBrowserOpener& opener;
  xstring dialogName;
  std::string url;
};

class KnowledgeCenterAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};

void showKnowledgeCenterError();
