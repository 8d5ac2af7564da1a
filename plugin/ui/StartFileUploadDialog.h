// The upload selection dialog: the current model, the signed-in user, the workspaces, whether
// the model already has a revision in the chosen one; Upload leads to the progress dialog.
#pragma once

class StartFileUploadDialog {
 public:
  void showDialog();
};

// The model part and the user part of the dialog.
void addModelInfo();
void addUserInfo();
// 0 listed, 1 none in the account, 2 no session.
int populateWorkspaces();
