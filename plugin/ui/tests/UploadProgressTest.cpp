// The upload progress dialog over the Creo stand-in and a mock client: the success state with
// and without an address, opening the result, the failure dialogs and their outcomes.
#include "UploadTestSupport.h"

#include "ui/UploadOperationDialog.h"

#include <algorithm>
#include <thread>

using ::testing::_;
using ::testing::Return;

namespace uploadtest {
namespace {

class UploadProgress : public UploadDialogTest {
 protected:
  UploadProgress() {
    bolt = creostandin::part("bolt").saveIn(models(), 3);
    bolt.openWindow();
    creostandin::setCurrentModel(bolt);
    NubrixDirectory root;
    root.id = 1001;
    ON_CALL(*client, getRootDirectory(_, 101)).WillByDefault(Return(root));
  }

  void answerUpload(std::map<std::string, std::string> urls) {
    NubrixUploadResult result;
    result.fileUrls = std::move(urls);
    EXPECT_CALL(*client, upload("access-1", _, false)).WillOnce(Return(result));
  }

  UploadDialogOutcome upload() { return UploadOperationDialog().showDialog(workspace(101, "Gearbox")); }

  creostandin::Model bolt;
};

// With an empty address map the upload succeeds but has no address to open, so the success picture
// hides the open button's layout and no navigation is recorded.
TEST_F(UploadProgress, SuccessWithoutAnAddressOffersNoOpenButton) {
  answerUpload({});
  queue(R"([{"dialog": "Upload", "action": "press", "component": "CloseButton"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::Finished);
  // `before` returns the last picture of the Upload dialog taken ahead of the close press, which
  // is the success state the user was looking at.
  const dlg::DialogView success = before("Upload", "press CloseButton");
  EXPECT_EQ(success.style, 4);
  EXPECT_EQ(componentOf(success, "PrimaryStatusLabel").text, "Upload Complete!");
  EXPECT_THAT(componentOf(success, "SecondaryStatusLabel").text, ::testing::StartsWith("Uploaded "));
  EXPECT_EQ(componentOf(success, "ProgressAnimationLabel").image, "pelorin_upload_complete.png");
  EXPECT_TRUE(success.shows("SuccessActionsLayout"));
  EXPECT_FALSE(success.shows("OpenInPelorinButtonLayout"));
  EXPECT_FALSE(success.shows("FooterLayout"));
  EXPECT_TRUE(creostandin::navigations().empty());
  expectCleanEnd();
}

// Neither returned address is a workspace file address, so the dialog builds the workspace page
// from the workspace's uuid. That gives "uuid-101" from the fixture's workspace 101. It navigates
// exactly once and logs that it fell back.
TEST_F(UploadProgress, OnlyAWorkspaceAddressOpensTheWorkspace) {
  answerUpload({{"a.prt", "https://app.example/session_page/x/1?revision_id=2"},
                {"b.prt", "https://app.example/session_page/x/2"}});
  queue(R"([{"dialog": "Upload", "action": "press", "component": "OpenInPelorinButton"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::Finished);
  ASSERT_EQ(creostandin::navigations().size(), 1u);
  EXPECT_EQ(creostandin::navigations()[0].url, "https://app.example/workspace/uuid-101");
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Uploaded file URL unavailable; falling back to workspace URL."));
  expectCleanEnd();
}

TEST_F(UploadProgress, AFailedOpenShowsAnErrorAndKeepsTheDialog) {
  answerUpload({{"bolt.prt", "https://app.example/workspace/uuid-101/files/7?revisionId=3"}});
  // The next `pfcWindow::SetURL` call fails once with a toolkit general error, so pressing the
  // open button shows GenericError. After that error is closed, the Upload dialog is still there
  // to take the third scripted press.
  creostandin::injectFault("pfcWindow::SetURL", creostandin::toolkitFault("pfcXToolkitGeneralError"),
                           creostandin::Trigger::Next, 1);
  queue(R"([{"dialog": "Upload", "action": "press", "component": "OpenInPelorinButton"},
            {"dialog": "GenericError", "action": "close"},
            {"dialog": "Upload", "action": "press", "component": "UploadAnotherWorkspaceButton"}])");
  // ReturnToSelection comes from the UploadAnotherWorkspaceButton press, which proves the dialog
  // outlived the failed open.
  EXPECT_EQ(upload(), UploadDialogOutcome::ReturnToSelection);
  const dlg::DialogView error = dlg::snapshots("GenericError").front().view;
  EXPECT_EQ(componentOf(error, "ErrorTitleLabel").text, "Unable to Open File");
  EXPECT_EQ(componentOf(error, "ErrorMessageLabel").text,
            "We couldn't open the uploaded file in Pelorin.\nPlease try again.");
  EXPECT_FALSE(componentOf(error, "StartOverButton").visible);
  expectCleanEnd();
}

TEST_F(UploadProgress, ASimplifiedRepresentationFoundAtUploadIsUnsupported) {
  // `simpRep(2)` gives the current part an active simplified representation. The check runs before
  // anything is sent, so the upload call is expected zero times and closing the error gives
  // ClosedAfterError.
  bolt.simpRep(2);
  EXPECT_CALL(*client, upload(_, _, _)).Times(0);
  queue(R"([{"dialog": "GenericError", "action": "close"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::ClosedAfterError);
  const dlg::DialogView error = dlg::snapshots("GenericError").front().view;
  EXPECT_EQ(componentOf(error, "ErrorTitleLabel").text, "Unsupported Model");
  EXPECT_EQ(componentOf(error, "ErrorMessageLabel").text,
            "This part has an active simplified representation.\nSimplified representations are not supported in "
            "Pelorin.");
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Error detected in UploadOperationDialog::showDialog: Unsupported model"));
  expectCleanEnd();
}

TEST_F(UploadProgress, WorkspaceGoneClosedWithoutGoingBack) {
  // `WillRepeatedly` makes every root-directory lookup for workspace 101 throw, however many times
  // it is tried. The error offers "Back to Upload", but closing it still ends as ClosedAfterError.
  EXPECT_CALL(*client, getRootDirectory(_, 101)).WillRepeatedly(::testing::Throw(std::runtime_error("404")));
  queue(R"([{"dialog": "GenericError", "action": "close"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::ClosedAfterError);
  EXPECT_EQ(componentOf(dlg::snapshots("GenericError").front().view, "StartOverButton").text, "Back to Upload");
  expectCleanEnd();
}

TEST_F(UploadProgress, SigningOutFromUploadFailedEndsWithoutRetry) {
  // A result that carries an error entry counts as refused, so the UploadFailed dialog opens
  // instead of the success state.
  NubrixUploadResult refused;
  refused.errors = {"bolt.prt: refused"};
  EXPECT_CALL(*client, upload(_, _, _)).WillOnce(Return(refused));
  // Signing out calls the logout flow exactly once, clears the tokens and navigates once to the
  // address the flow returned.
  EXPECT_CALL(*client, localAuthFlowLogout()).WillOnce(Return("https://login.example/v2/logout"));
  queue(R"([{"dialog": "UploadFailed", "action": "press", "component": "SignOutButton"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::ClosedAfterError);
  const dlg::DialogView failed = dlg::snapshots("UploadFailed").front().view;
  EXPECT_EQ(componentOf(failed, "ModelWorkspaceLabel").text, "bolt.prt  \xE2\x86\x92  Gearbox");
  EXPECT_EQ(componentOf(failed, "ErrorMessageLabel").text, "An unexpected error occurred. Please try again.");
  // The label shows the e-mail of the user the fixture signed in.
  EXPECT_EQ(componentOf(failed, "UserEmailLabel").text, "dana.ortiz@harrow.example");
  EXPECT_FALSE(sessionManager().getTokens());
  ASSERT_EQ(creostandin::navigations().size(), 1u);
  EXPECT_EQ(creostandin::navigations()[0].url, "https://login.example/v2/logout");
  expectCleanEnd();
}

// A failure of the dialog while the worker still sends: the attempt waits for its worker before it
// leaves, so its staging and record are never shared with what follows.
TEST_F(UploadProgress, AFailingActivationWaitsForTheWorkerBeforeLeaving) {
  // The worker sleeps 100 ms before returning an empty result, so it is still sending when the
  // Upload dialog's activation fails.
  EXPECT_CALL(*client, upload(_, _, _)).WillOnce(::testing::Invoke([](auto&&...) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return NubrixUploadResult{};
  }));
  // Trigger::Nth with 2 makes the second activation of the Upload dialog throw the runtime fault
  // "display lost".
  creostandin::injectFault("uifcActivateDialog", creostandin::runtimeFault("display lost"), creostandin::Trigger::Nth,
                           2, "Upload");
  queue(R"([{"dialog": "GenericError", "action": "close"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::ClosedAfterError);
  const std::vector<std::string> messages = coretest::messagesOf(log());
  // `at` gives the index of the first exact match, or `messages.size()` when the text was never
  // logged. For example, an absent line yields the size, so every `EXPECT_LT` below proves both
  // presence and order.
  const auto at = [&](const std::string& text) {
    return std::find(messages.begin(), messages.end(), text) - messages.begin();
  };
  // The showDialog error is logged before the worker ends, and the worker ends before the error
  // dialog opens: the attempt joined its worker first.
  EXPECT_LT(at("Error detected in UploadOperationDialog::showDialog: display lost"), at("Background (Upload) thread terminated"));
  EXPECT_LT(at("Background (Upload) thread terminated"), at("Generic error dialog opened."));
  // Comparing with the size only proves that the error dialog line was logged at all.
  EXPECT_LT(at("Generic error dialog opened."), static_cast<long>(messages.size()));
  EXPECT_FALSE(uploadInProgress());
  expectCleanEnd();
}

// A failure after the success state was closed: the worker has long ended, so the attempt does
// not wait for it again; the dialog still goes and the user is told.
TEST_F(UploadProgress, AFailingDestroyAfterSuccessEndsWithAnErrorNotAHang) {
  // A plain success with no address, then the first destroy of the Upload dialog fails. The close
  // press still leads to GenericError and ClosedAfterError, and the call returns instead of
  // hanging.
  answerUpload({});
  creostandin::injectFault("uifcDestroyDialog", creostandin::toolkitFault("pfcXToolkitGeneralError"),
                           creostandin::Trigger::Next, 1, "Upload");
  queue(R"([{"dialog": "Upload", "action": "press", "component": "CloseButton"},
            {"dialog": "GenericError", "action": "close"}])");
  EXPECT_EQ(upload(), UploadDialogOutcome::ClosedAfterError);
  EXPECT_FALSE(dlg::snapshots("GenericError").empty());
  expectCleanEnd();
}

}  // namespace
}  // namespace uploadtest
