// The generic error dialog: what the user sees for each way of calling it, what it returns for
// each way of leaving it, and that a failure leaves nothing behind.
#include "UiTestSupport.h"

#include "ui/GenericErrorDialog.h"
#include "ui/UIFacade.h"

#include "core/SessionManager.h"

namespace uitest {
namespace {

// Shared fixture for the generic error dialog tests; firstSeen reads the dialog's first recorded
// picture.
class GenericError : public UiTest {
 protected:
  // The dialog as the user first saw it in this test.
  dlg::DialogView firstSeen() const {
    // One snapshot is kept per showing of the dialog, in order, so front() is what the user saw
    // first.
    const auto pictures = dlg::snapshots("GenericError");
    EXPECT_FALSE(pictures.empty());
    // The emptiness check avoids calling front() on an empty list after the failed expectation has
    // been recorded.
    return pictures.empty() ? dlg::DialogView() : pictures.front().view;
  }
};

// The caller's four arguments, then the three texts the dialog must display.
struct LookCase {
  const char* what;
  const char* message;
  const char* title;
  const char* startOverText;
  bool showStartOver;
  const char* shownMessage;
  const char* shownTitle;
  const char* shownButton;  // empty: StartOverButton hidden
};

class GenericErrorLook : public GenericError, public ::testing::WithParamInterface<LookCase> {};

// Empty message, title and button texts fall back to the resource's own texts. showStartOver false
// hides the button and ignores its text. Leaving by the close box makes showDialog return false.
TEST_P(GenericErrorLook, ShowsTheCallersTextsOrTheResourcesOwn) {
  const LookCase& c = GetParam();
  // The close is scripted before the call, because showDialog returns only once the dialog has
  // been left.
  dlg::pressCloseBox("GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog(c.message, c.title, c.startOverText, c.showStartOver));
  const dlg::DialogView seen = firstSeen();
  EXPECT_EQ(seen.find("ErrorMessageLabel")->text, c.shownMessage);
  EXPECT_EQ(seen.find("ErrorTitleLabel")->text, c.shownTitle);
  EXPECT_EQ(seen.find("IntegrationVersionLabel")->text, "Version 1.0.0");
  EXPECT_EQ(seen.find("UserEmailLabel")->text, "");
  // Exactly one write to the e-mail label, even with no user, so a stale e-mail cannot stay on the
  // label.
  EXPECT_EQ(dlg::propertyWrites("GenericError", "UserEmailLabel", "Text").size(), 1u)
      << "the e-mail label is written, empty, when no user is cached";
  // An empty expected button text marks the case where the button must be hidden.
  if (*c.shownButton == '\0') {
    EXPECT_FALSE(seen.shows("StartOverButton"));
  } else {
    EXPECT_TRUE(seen.shows("StartOverButton"));
    EXPECT_EQ(seen.find("StartOverButton")->text, c.shownButton);
  }
  EXPECT_TRUE(seen.shows("SignOutButton"));
  EXPECT_TRUE(logged("Generic error dialog opened."));
  EXPECT_TRUE(logged("Generic error dialog closed."));
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GenericErrorLook,
    ::testing::Values(
        LookCase{"AllGiven", "The upload failed.\nPlease try again.", "Upload failed", "Try Again", true,
                 "The upload failed.\nPlease try again.", "Upload failed", "Try Again"},
        LookCase{"NothingGiven", "", "", "", true, "We couldn't complete the request.\nPlease start over.",
                 "Something went wrong", "Start Over"},
        LookCase{"NoStartOverButton", "Reset the option manually.", "", "Ignored", false,
                 "Reset the option manually.", "Something went wrong", ""}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.what); });

TEST_F(GenericError, ShowsTheCachedUsersEmail) {
  NubrixUser user;
  user.email = "ada@acme.example";
  sessionManager().setUser(user);
  dlg::pressCloseBox("GenericError");
  GenericErrorDialog().showDialog("m", "", "", false);
  EXPECT_EQ(firstSeen().find("UserEmailLabel")->text, "ada@acme.example");
}

// A fresh GenericErrorDialog is used for each showing. The second showing, left by the close box,
// returns false even though the first returned true.
TEST_F(GenericError, OnlyTheStartOverButtonMakesItReturnTrue) {
  dlg::pressButton("GenericError", "StartOverButton");
  EXPECT_TRUE(GenericErrorDialog().showDialog("m", "", "", true));
  EXPECT_TRUE(logged("Start Over button activated on GenericError dialog."));
  // The flag of the last showing does not carry over.
  dlg::pressCloseBox("GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", true));
  expectClean();
}

// Names the toolkit call to fail, the fault to throw and the log line expected. The line's prefix
// depends on the fault: a toolkit fault logs "Creo toolkit error", a standard exception logs
// "Error detected" with its text, and a processor fault logs "Unknown error".
struct FailureCase {
  const char* what;
  const char* call;
  creostandin::Fault fault;
  const char* logText;
};

class GenericErrorFailures : public GenericError, public ::testing::WithParamInterface<FailureCase> {};

// The scripted Start Over press is queued, but every failure still makes showDialog return false.
// The "closed" line is never logged, and no dialog or listener object survives.
TEST_P(GenericErrorFailures, ReturnFalseAndLeaveNothingBehind) {
  const FailureCase& c = GetParam();
  creostandin::injectFault(c.call, c.fault);
  dlg::pressButton("GenericError", "StartOverButton");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "t", "", true));
  EXPECT_TRUE(logged(c.logText)) << ::testing::PrintToString(messages());
  EXPECT_FALSE(logged("Generic error dialog closed."));
  dlg::reset();  // the scripted press may be left untaken
  EXPECT_TRUE(dlg::existingDialogs().empty());
  EXPECT_EQ(dlg::liveListeners(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GenericErrorFailures,
    ::testing::Values(
        FailureCase{"CreateFails", "uifcCreateDialog", creostandin::toolkitFault("uifcXNotFound"),
                    "Creo toolkit error detected in GenericErrorDialog::showDialog."},
        FailureCase{"LabelFails", "uifcLabel::SetText", creostandin::runtimeFault("label gone"),
                    "Error detected in GenericErrorDialog::showDialog: label gone"},
        FailureCase{"ListenerFails", "uifcPushButton::AddActionListener", creostandin::processorFault(),
                    "Unknown error detected in GenericErrorDialog::showDialog."},
        FailureCase{"ActivationFails", "uifcActivateDialog", creostandin::toolkitFault("uifcXOperationFailed"),
                    "Creo toolkit error detected in GenericErrorDialog::showDialog."},
        FailureCase{"DestroyFailsOnce", "uifcDestroyDialog", creostandin::toolkitFault("uifcXOperationFailed"),
                    "Creo toolkit error detected in GenericErrorDialog::showDialog."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

// The failing GetDialogName inside the Start Over action is caught and logged within OnActivate.
// The close box then still ends the showing, and nothing escapes to the toolkit.
TEST_F(GenericError, AFailingStartOverButtonStaysInsideThePlugIn) {
  creostandin::injectFault("uifcComponent::GetDialogName", creostandin::toolkitFault("uifcXNotFound"));
  dlg::pressButton("GenericError", "StartOverButton");
  dlg::pressCloseBox("GenericError");
  GenericErrorDialog().showDialog("m", "", "", true);
  EXPECT_TRUE(logged("Creo toolkit error detected in GenericErrorStartOverAction::OnActivate."));
  expectClean();
}

// A destroy that fails on every try is logged rather than thrown. The test then clears the fault
// and destroys the dialog itself, so it does not carry into the next test.
TEST_F(GenericError, ADestroyThatKeepsFailingIsLoggedAtDebug) {
  creostandin::injectFault("uifcDestroyDialog", creostandin::toolkitFault("uifcXOperationFailed"),
                           creostandin::Trigger::Every);
  dlg::pressCloseBox("GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", false));
  EXPECT_TRUE(logged("DestroyDialog failed during GenericError cleanup."));
  creostandin::clearFaults();
  uifcDestroyDialog("GenericError");
}

// A dialog of the same name already exists, so this showing cannot create its own. It returns
// false and must not destroy the dialog it did not create; the test removes that dialog itself.
TEST_F(GenericError, AFailedCreationNeverDestroysAnotherShowingsDialog) {
  uiFacade().CreateDialog("GenericError", "GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog("inner", "", "", false));
  EXPECT_TRUE(dlg::dialog("GenericError").has_value());
  EXPECT_FALSE(logged("DestroyDialog failed during GenericError cleanup."));
  uiFacade().DestroyDialog("GenericError");
}

}  // namespace
}  // namespace uitest
