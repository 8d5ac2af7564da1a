// The upload selection dialog over the Creo stand-in and a fake client: what it shows for the
// model and the account, what choosing a workspace does, and that the workspace picked is the
// one used even when two share a name.
#include "UploadTestSupport.h"

#include "ui/StartFileUploadDialog.h"
#include "ui/StartFileUploadListeners.h"

#include <pfcCommand.h>
#include <pfcGlobal.h>
#include <pfcSession.h>

using ::testing::_;
using ::testing::Return;
using ::testing::Throw;

namespace uploadtest {
namespace {

using UploadSelection = UploadDialogTest;

TEST_F(UploadSelection, ChoosingAWorkspaceEnablesUploadAndShowsAnExistingRevision) {
  // The assembly holds part "a" twice and "b" once, so the size text counts 3 components.
  openAssemblyOfThree();
  // The workspace list is requested with the fixture's access token and an empty second argument.
  // Workspace 102 has an empty name, so it is listed as "(unnamed workspace)".
  EXPECT_CALL(*client, listWorkspaces("access-1", "")).WillOnce(Return(std::vector<NubrixWorkspace>{
                                                            workspace(101, "Gearbox"), workspace(102, "")}));
  // The look-up for workspace 101 must carry exactly these arguments. Returning one result means a
  // revision exists, so ExistingRevisionLayout is shown.
  EXPECT_CALL(*client, findRevision("access-1", 101, _, "1", _, "", false, true, false, true))
      .WillOnce(Return(std::vector<NubrixFindRevisionResult>(1)));
  // The item names are "workspace-" followed by the id. Selecting the placeholder afterwards
  // undoes the choice before Cancel closes the dialog.
  queue(R"([{"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "workspace-101"},
            {"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "__select_placeholder__"},
            {"dialog": "StartFileUpload", "action": "press", "component": "CancelButton"}])");
  StartFileUploadDialog().showDialog();

  // The picture before the first selection is the initial state: model facts, the greeting from
  // the user's first name, three dropdown items and a disabled Upload button.
  const dlg::DialogView first = before("StartFileUpload", "select WorkspaceDropdown workspace-101");
  EXPECT_EQ(componentOf(first, "FileNameValue").text, "drive.asm");
  EXPECT_THAT(componentOf(first, "SizeValue").text, ::testing::EndsWith(" (3 components)"));
  EXPECT_EQ(componentOf(first, "ModelIconLabel").image, "pelorin_file_upload_asm_icon.svg");
  EXPECT_FALSE(first.shows("DrwWarningLayout"));
  EXPECT_EQ(componentOf(first, "WorkspaceDropdown").itemNames,
            (std::vector<std::string>{"__select_placeholder__", "workspace-101", "workspace-102"}));
  EXPECT_EQ(componentOf(first, "WorkspaceDropdown").itemTexts,
            (std::vector<std::string>{"Select...", "Gearbox", "(unnamed workspace)"}));
  EXPECT_FALSE(componentOf(first, "UploadButton").enabled);
  EXPECT_EQ(componentOf(first, "WelcomeBackLabel").text, "Welcome back, Dana");

  // The picture before the placeholder is selected is the state right after workspace 101 was
  // chosen.
  const dlg::DialogView chosen = before("StartFileUpload", "select WorkspaceDropdown __select_placeholder__");
  EXPECT_TRUE(componentOf(chosen, "UploadButton").enabled);
  // `background` is optional, so it is asserted before the blue channel is read through it.
  ASSERT_TRUE(componentOf(chosen, "UploadButton").background);
  EXPECT_EQ(componentOf(chosen, "UploadButton").background->blue, 224);
  EXPECT_TRUE(chosen.shows("ExistingRevisionLayout"));

  // The picture before Cancel shows the state after going back to the placeholder: Upload disabled
  // with a different background, and the revision layout hidden again.
  const dlg::DialogView placeholder = before("StartFileUpload", "press CancelButton");
  EXPECT_FALSE(componentOf(placeholder, "UploadButton").enabled);
  EXPECT_EQ(componentOf(placeholder, "UploadButton").background->red, 190);
  EXPECT_FALSE(placeholder.shows("ExistingRevisionLayout"));
  expectCleanEnd();
}

// Workspace 101's look-up finds a revision and shows the layout. Workspace 102's look-up throws
// "500", and the layout keeps the shown state from 101 while the error is logged with the
// exception text.
TEST_F(UploadSelection, AFailingLookUpLeavesTheLayoutAsItWas) {
  openAssemblyOfThree();
  EXPECT_CALL(*client, listWorkspaces(_, _))
      .WillOnce(Return(std::vector<NubrixWorkspace>{workspace(101, "Gearbox"), workspace(102, "Rigs")}));
  EXPECT_CALL(*client, findRevision(_, 101, _, _, _, _, _, _, _, _))
      .WillOnce(Return(std::vector<NubrixFindRevisionResult>(1)));
  EXPECT_CALL(*client, findRevision(_, 102, _, _, _, _, _, _, _, _)).WillOnce(Throw(std::runtime_error("500")));
  queue(R"([{"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "workspace-101"},
            {"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "workspace-102"},
            {"dialog": "StartFileUpload", "action": "close"}])");
  StartFileUploadDialog().showDialog();
  EXPECT_TRUE(before("StartFileUpload", "close").shows("ExistingRevisionLayout"));
  EXPECT_TRUE(coretest::anyMessageContains(log(), "An error occurred while checking for existing revisions: 500"));
  expectCleanEnd();
}

// A failed destroy of the dialog: the user is told, and the dialog never stays behind.
TEST_F(UploadSelection, AFailedDestroyIsShownAndLeavesNoDialog) {
  // `ON_CALL` rather than `EXPECT_CALL`: the list is only a default here, and the NiceMock accepts
  // however many calls happen.
  openAssemblyOfThree();
  ON_CALL(*client, listWorkspaces(_, _)).WillByDefault(Return(std::vector<NubrixWorkspace>{workspace(101, "Gearbox")}));
  // The next destroy of StartFileUpload fails once, so Cancel leads to GenericError and a log line
  // naming the toolkit exception. `expectCleanEnd` then checks that no dialog was left.
  creostandin::injectFault("uifcDestroyDialog", creostandin::toolkitFault("pfcXToolkitGeneralError"),
                           creostandin::Trigger::Next, 1, "StartFileUpload");
  queue(R"([{"dialog": "StartFileUpload", "action": "press", "component": "CancelButton"},
            {"dialog": "GenericError", "action": "close"}])");
  StartFileUploadDialog().showDialog();
  EXPECT_FALSE(dlg::snapshots("GenericError").empty());
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Creo toolkit error in StartFileUploadDialog::showDialog. exception=pfcXToolkitGeneralError"));
  expectCleanEnd();
}

// A second showing while the first is up (its creation fails, as the name is taken) reports its
// own failure and touches nothing of the first: the first dialog and its listeners stay, and the
// user goes on with it.
TEST_F(UploadSelection, AFailedSecondShowingLeavesTheFirstDialogAlone) {
  // A command listener whose command opens a second StartFileUpload while the first one is still
  // up.
  struct SecondShowing : pfcUICommandActionListener {
    void OnCommand() override { StartFileUploadDialog().showDialog(); }
  };
  pfcUICommandActionListener_ptr listener(new SecondShowing());
  // The command is registered under the name the scripted "ribbon" action fires.
  pfcGetCurrentSessionWithCompatibility(pfcC4Compatible)->UICreateCommand("secondShowing", listener);
  openAssemblyOfThree();
  EXPECT_CALL(*client, listWorkspaces(_, _))
      .WillRepeatedly(Return(std::vector<NubrixWorkspace>{workspace(101, "Gearbox")}));
  // The second showing fails to create its dialog and its error is closed. The user then selects a
  // workspace in the first dialog and cancels it.
  queue(R"([{"dialog": "StartFileUpload", "action": "ribbon", "component": "secondShowing"},
            {"dialog": "GenericError", "action": "close"},
            {"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "workspace-101"},
            {"dialog": "StartFileUpload", "action": "press", "component": "CancelButton"}])");
  StartFileUploadDialog().showDialog();
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Creo toolkit error in StartFileUploadDialog::showDialog. exception=uifcXOperationFailed"));
  // Upload enabled after that selection shows the first dialog kept its selection listener.
  EXPECT_TRUE(componentOf(before("StartFileUpload", "press CancelButton"), "UploadButton").enabled)
      << "the first showing's selection listener still runs";
  expectCleanEnd();
  // Once everything has ended, each listener registration from either showing must be both deleted
  // and detached.
  for (const dlg::ListenerRecord& record : dlg::listenerRegistrations()) {
    EXPECT_TRUE(record.deleted && !record.attached) << record.dialog << "." << record.component;
  }
}

TEST_F(UploadSelection, AnAccountWithoutWorkspacesSaysSo) {
  // A single part gives the single-model icon. An empty workspace list swaps the buttons for
  // NoWorkspacesLayout and leaves only the placeholder item.
  creostandin::setCurrentModel(creostandin::part("bolt").saveIn(models(), 3));
  EXPECT_CALL(*client, listWorkspaces(_, _)).WillOnce(Return(std::vector<NubrixWorkspace>{}));
  queue(R"([{"dialog": "StartFileUpload", "action": "press", "component": "CancelButton"}])");
  StartFileUploadDialog().showDialog();
  const dlg::DialogView view = before("StartFileUpload", "press CancelButton");
  EXPECT_TRUE(view.shows("NoWorkspacesLayout"));
  EXPECT_FALSE(view.shows("ButtonsLayout"));
  EXPECT_EQ(componentOf(view, "WorkspaceDropdown").itemNames, std::vector<std::string>{"__select_placeholder__"});
  EXPECT_EQ(componentOf(view, "ModelIconLabel").image, "pelorin_file_upload_single_icon.svg");
  expectCleanEnd();
}

TEST_F(UploadSelection, ADrawingWarnsOfThePdfAndNeverOfUnsavedChanges) {
  // Both the part and the drawing are saved and marked modified, and the drawing is current. The
  // cast only marks `part` as used.
  const auto part = creostandin::part("plate").saveIn(models()).modified(true);
  creostandin::setCurrentModel(creostandin::drawing("plate").saveIn(models()).modified(true));
  static_cast<void>(part);
  EXPECT_CALL(*client, listWorkspaces(_, _)).WillOnce(Return(std::vector<NubrixWorkspace>{workspace(101, "Gearbox")}));
  queue(R"([{"dialog": "StartFileUpload", "action": "press", "component": "CancelButton"}])");
  StartFileUploadDialog().showDialog();
  const dlg::DialogView view = before("StartFileUpload", "press CancelButton");
  // The drawing warning shows, and the unsaved-changes warning stays hidden even though both
  // models are modified.
  EXPECT_TRUE(view.shows("DrwWarningLayout"));
  EXPECT_FALSE(view.shows("UnsavedModelWarningLayout"));
  expectCleanEnd();
}

TEST_F(UploadSelection, WithoutASessionTheListEndsInSessionExpiredWithoutClearingOnClose) {
  creostandin::setCurrentModel(creostandin::part("bolt").saveIn(models(), 3));
  // Clearing and then setting only a user leaves no tokens. The dialog goes straight to Session
  // Expired, and closing that error keeps the user.
  sessionManager().clear();
  NubrixUser user;
  user.email = "kept@harrow.example";
  sessionManager().setUser(user);
  queue(R"([{"dialog": "GenericError", "action": "close"}])");
  StartFileUploadDialog().showDialog();
  const dlg::DialogView error = dlg::snapshots("GenericError").front().view;
  EXPECT_EQ(componentOf(error, "ErrorTitleLabel").text, "Session Expired");
  EXPECT_EQ(componentOf(error, "ErrorMessageLabel").text, "Your session has expired.\nPlease sign in again to continue.");
  EXPECT_EQ(componentOf(error, "StartOverButton").text, "Back to Sign In");
  EXPECT_TRUE(sessionManager().getUser());
  expectCleanEnd();
}

// Pressing the help button navigates once to the help page and closes the selection dialog, which
// the log line confirms.
TEST_F(UploadSelection, TheHelpButtonOpensTheHelpPageAndClosesTheDialog) {
  auto bolt = creostandin::part("bolt").saveIn(models(), 3);
  bolt.openWindow();
  creostandin::setCurrentModel(bolt);
  EXPECT_CALL(*client, listWorkspaces(_, _)).WillOnce(Return(std::vector<NubrixWorkspace>{workspace(101, "Gearbox")}));
  queue(R"([{"dialog": "StartFileUpload", "action": "press", "component": "KnowledgeCenterButton"}])");
  StartFileUploadDialog().showDialog();
  ASSERT_EQ(creostandin::navigations().size(), 1u);
  EXPECT_EQ(creostandin::navigations()[0].url, "https://help.pelorin.example/creo");
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Upload dialog closed after Knowledge Center navigation."));
  expectCleanEnd();
}

// Two workspaces share a display name: the one picked is the one asked about and uploaded into.
TEST_F(UploadSelection, TheSecondOfTwoSameNamedWorkspacesIsTheOneUsed) {
  // The two workspaces share a display name and differ only in id. The dropdown item's id picks
  // 104, so only 104 is asked about, and 102's look-up must never happen.
  creostandin::setCurrentModel(creostandin::part("bolt").saveIn(models(), 3));
  EXPECT_CALL(*client, listWorkspaces(_, _))
      .WillOnce(Return(std::vector<NubrixWorkspace>{workspace(102, "Test Rigs"), workspace(104, "Test Rigs")}));
  EXPECT_CALL(*client, findRevision(_, 104, _, _, _, _, _, _, _, _)).WillOnce(Return(std::vector<NubrixFindRevisionResult>{}));
  EXPECT_CALL(*client, findRevision(_, 102, _, _, _, _, _, _, _, _)).Times(0);
  NubrixDirectory root;
  root.id = 4001;
  // The root of workspace 104 is 4001, which is why the payload maps 104 to 4001.
  EXPECT_CALL(*client, getRootDirectory("access-1", 104)).WillOnce(Return(root));
  NubrixUploadPayload sent;
  NubrixUploadResult result;
  result.fileUrls = {{"bolt.prt", "https://app.example/workspace/uuid-104/files/9?revisionId=1"}};
  // `SaveArg<1>` keeps the payload that was sent so its workspace map can be checked after the
  // dialogs close.
  EXPECT_CALL(*client, upload("access-1", _, false)).WillOnce(::testing::DoAll(::testing::SaveArg<1>(&sent), Return(result)));
  queue(R"([{"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown", "item": "workspace-104"},
            {"dialog": "StartFileUpload", "action": "press", "component": "UploadButton"},
            {"dialog": "Upload", "action": "press", "component": "CloseButton"}])");
  StartFileUploadDialog().showDialog();
  EXPECT_EQ(sent.workspaces, (std::map<std::int64_t, std::int64_t>{{104, 4001}}));
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Upload initiated: workspace_id=104, workspace_name=Test Rigs"));
  expectCleanEnd();
}

// An item that names no listed workspace: an incomplete key is reported first, as for any
// look-up; with a complete key the missing workspace is. Neither asks the service, and both
// hide the existing-revision layout.
TEST_F(UploadSelection, AnUnlistedItemIsCheckedForItsKeyFirst) {
  // `key` is the look-up key given to the controller; `tag` and `message` are the log entry
  // expected last.
  struct Case {
    RevisionLookupKey key;
    const char* tag;
    const char* message;
  };
  // The first key has an empty middle field, so it counts as incomplete and is logged as a
  // warning. The second key is complete, so the missing workspace is logged as an error.
  const Case cases[] = {
      {RevisionLookupKey{"model-1", "", "1"}, "WARNING",
       "[Pelorin] Existing revision lookup input is incomplete; skipping existing revision lookup."},
      {RevisionLookupKey{"model-1", "rev-1", "1"}, "ERROR", "[Pelorin] Selected workspace not found in workspace list."},
  };
  // No case may reach the service.
  EXPECT_CALL(*client, findRevision(_, _, _, _, _, _, _, _, _, _)).Times(0);
  for (const Case& c : cases) {
    std::vector<NubrixWorkspace> workspaces{workspace(101, "Gearbox")};
    std::optional<NubrixWorkspace> chosen;
    bool requested = false;
    IUIFacade& ui = uiFacade();
    // The dialog is created and the layout shown so there is something for the controller to hide.
    // The controller works on local copies of the list, the choice and the requested flag.
    ui.CreateDialog("StartFileUpload", "StartFileUpload");
    ui.ShowLayout("StartFileUpload", "ExistingRevisionLayout", true);
    StartFileUploadController controller(ui, client, &workspaces, &chosen, &requested, "StartFileUpload",
                                         "ExistingRevisionLayout");
    // "workspace-999" names no entry in the one-workspace list.
    const std::optional<bool> answer = controller.showExistingRevision(
        std::string("workspace-999"), sessionManager().getTokens(), c.key);
    ui.DestroyDialog("StartFileUpload");
    // The answer must hold false rather than be empty.
    EXPECT_TRUE(answer.has_value() && !*answer) << c.message;
    const std::vector<coretest::LogEntry> entries = log();
    ASSERT_FALSE(entries.empty());
    // The case's message must be the very last entry logged.
    EXPECT_EQ(entries.back().tag, c.tag);
    EXPECT_EQ(entries.back().message, c.message);
    // No "Selected workspace: " line is logged, so the missing item was never treated as chosen.
    EXPECT_FALSE(coretest::anyMessageContains(entries, "Selected workspace: "));
  }
}

}  // namespace
}  // namespace uploadtest
