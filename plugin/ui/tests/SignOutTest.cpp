// Signing out from a dialog: the service ends the sign-in, the session is forgotten, the browser
// shows the sign-out page (never with its token in the log) and the dialog closes.
#include "UiTestSupport.h"

#include "ui/DialogCloseActions.h"
#include "ui/GenericErrorDialog.h"
#include "ui/SignOut.h"
#include "ui/UIFacade.h"

#include "core/SessionManager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace uitest {
namespace {

// Every test starts signed in: the base UiTest has already emptied the session store, and this
// constructor then stores tokens and a user, so signedIn() begins true.
class SignOut : public UiTest {
 protected:
  SignOut() {
    sessionManager().setTokens(someTokens());
    NubrixUser user;
    user.email = "dana.ortiz@harrow.example";
    sessionManager().setUser(user);
  }
  // Either tokens or a user counts as signed in, so a test that expects a sign-out passes only
  // when both are gone.
  bool signedIn() const { return sessionManager().hasTokens() || sessionManager().getUser() != nullptr; }
};

TEST_F(SignOut, FromGenericErrorForgetsTheSessionAndShowsTheSignOutPage) {
  // The press is scripted before the dialog exists; showDialog below is what shows the dialog and
  // acts on it.
  dlg::pressButton("GenericError", "SignOutButton");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", true)) << "a sign-out is no start-over";
  EXPECT_FALSE(signedIn());
  EXPECT_EQ(client->calls("logout"), 1);
  ASSERT_EQ(creostandin::navigations().size(), 1u);
  // The browser gets the full address with its token hint; only the log hides the query.
  EXPECT_EQ(creostandin::navigations()[0].url,
            "https://login.pelorin.example/v2/logout?client_id=creo&id_token_hint=t0ken-hint");
  const auto all = messages();
  // Messages from a successful sign-out, in the order they must appear; the logged address has its
  // query replaced by a marker.
  const std::vector<std::string> road = {"User sign-out initiated.",
                                         "Logout URL returned: https://login.pelorin.example/v2/logout?<redacted>",
                                         "User signed out.", "Opening embedded browser for sign-out.",
                                         "Generic error dialog closed."};
  auto at = all.begin();
  for (const std::string& line : road) {
    // Each search starts where the last match was found, so the lines must come in this order,
    // while other messages may lie between them.
    at = std::find(at, all.end(), line);
    ASSERT_NE(at, all.end()) << "missing in order: " << line << "\n" << ::testing::PrintToString(all);
  }
  // The raw log file is searched, not only the parsed messages, so the token may appear nowhere in
  // it.
  EXPECT_EQ(coretest::readTextFile(logFile()).find("t0ken-hint"), std::string::npos);
  expectClean();
}

TEST_F(SignOut, AnEmptyAddressStillSignsOutAndClosesTheDialog) {
  client->logout = [] { return std::string(); };
  dlg::pressButton("GenericError", "SignOutButton");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", true));
  EXPECT_FALSE(signedIn());
  EXPECT_TRUE(creostandin::navigations().empty());
  EXPECT_TRUE(logged("Logout URL was empty."));
  EXPECT_TRUE(logged("Sign-out URL was empty; embedded browser not opened."));
  expectClean();
}

TEST_F(SignOut, AFailingServiceKeepsTheSessionAndTheDialogOpen) {
  client->logout = []() -> std::string { throw nubrix::NubrixException("LocalAuthFlowLogout failed: offline"); };
  dlg::pressButton("GenericError", "SignOutButton");
  // A failing service leaves the dialog open, so this scripted close box is what ends showDialog.
  dlg::pressCloseBox("GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", true));
  EXPECT_TRUE(signedIn());
  EXPECT_TRUE(logged("Error in GenericErrorSignOutAction::OnActivate: LocalAuthFlowLogout failed: offline"));
  expectClean();
}

TEST_F(SignOut, ARefusedSignOutPageLeavesTheSessionClearedAndTheDialogOpen) {
  // A plain http address, which the browser refuses; the service call itself succeeded, so the
  // session is already cleared.
  client->logout = [] { return std::string("http://login.pelorin.example/v2/logout?id_token_hint=t0ken-hint"); };
  dlg::pressButton("GenericError", "SignOutButton");
  dlg::pressCloseBox("GenericError");
  EXPECT_FALSE(GenericErrorDialog().showDialog("m", "", "", true));
  EXPECT_FALSE(signedIn());
  EXPECT_TRUE(creostandin::navigations().empty());
  EXPECT_TRUE(logged("Error in GenericErrorSignOutAction::OnActivate: "
                     "The embedded browser opens only absolute https addresses."));
  EXPECT_EQ(coretest::readTextFile(logFile()).find("t0ken-hint"), std::string::npos);
  expectClean();
}

// One row per dialog: its name, a factory for its sign-out listener, the log prefix for a standard
// exception, and the text logged for other failures.
struct ButtonCase {
  const char* dialog;
  std::function<uifcDefaultPushButtonListener*()> make;
  const char* standardText;
  const char* otherText;  // any failure that is not a standard exception
};

class SignOutButtons : public SignOut, public ::testing::WithParamInterface<ButtonCase> {};

// Each dialog's sign-out listener signs out and closes its own dialog; a failing service is
// logged under the listener's own name.
TEST_P(SignOutButtons, CloseTheirOwnDialog) {
  const ButtonCase& c = GetParam();
  IUIFacade& ui = uiFacade();
  // The test owns the listener and the close action; both are reset only after the dialog is
  // destroyed, so no registration is left pointing at a deleted object.
  std::unique_ptr<uifcDefaultPushButtonListener> listener(c.make());
  auto closeBox = std::make_unique<DialogCloseAction>();
  ui.CreateDialog(c.dialog, c.dialog);
  ui.AddDialogListener(c.dialog, closeBox.get());
  ui.AddPushButtonListener(c.dialog, "SignOutButton", listener.get());
  dlg::pressButton(c.dialog, "SignOutButton");
  EXPECT_EQ(ui.ActivateDialog(c.dialog), 0);
  EXPECT_FALSE(signedIn());

  // Second round on the same dialog: a std::runtime_error is logged with the standard prefix
  // followed by its text, and the close box ends the dialog.
  client->logout = []() -> std::string { throw std::runtime_error("offline"); };
  dlg::pressButton(c.dialog, "SignOutButton");
  dlg::pressCloseBox(c.dialog);
  ui.ActivateDialog(c.dialog);
  ui.DestroyDialog(c.dialog);
  listener.reset();
  closeBox.reset();
  EXPECT_TRUE(logged(std::string(c.standardText) + "offline"));

  // A toolkit failure is not a standard exception: it is logged with the listener's other text.
  client->logout = []() -> std::string { return std::string(); };
  // The sign-out now succeeds, but closing the dialog fails with a toolkit error; the dialog was
  // destroyed above, so it is built again with fresh listeners.
  creostandin::injectFault("uifcExitDialog", creostandin::toolkitFault("uifcXOperationFailed"));
  dlg::pressButton(c.dialog, "SignOutButton");
  dlg::pressCloseBox(c.dialog);
  ui.CreateDialog(c.dialog, c.dialog);
  listener.reset(c.make());
  closeBox = std::make_unique<DialogCloseAction>();
  ui.AddDialogListener(c.dialog, closeBox.get());
  ui.AddPushButtonListener(c.dialog, "SignOutButton", listener.get());
  ui.ActivateDialog(c.dialog);
  ui.DestroyDialog(c.dialog);
  listener.reset();
  closeBox.reset();
  creostandin::clearFaults();
  EXPECT_TRUE(logged(c.otherText));
  expectClean();
}

// Each row names its test after the dialog; the wording of each log text differs per listener and
// is matched exactly.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, SignOutButtons,
    ::testing::Values(ButtonCase{"StartFileUpload", [] { return new SignOutAction(); },
                                 "Error detected in SignOutAction::OnActivate: ",
                                 "Creo toolkit error detected in SignOutAction::OnActivate."},
                      ButtonCase{"GenericError", [] { return new GenericErrorSignOutAction(); },
                                 "Error in GenericErrorSignOutAction::OnActivate: ",
                                 "Creo toolkit error detected in GenericErrorSignOutAction::OnActivate."},
                      ButtonCase{"UploadFailed", [] { return new UploadFailedSignOutAction(); },
                                 "Error in UploadFailedSignOutAction::OnActivate: ",
                                 "Unknown error in UploadFailedSignOutAction::OnActivate."}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.dialog); });

}  // namespace
}  // namespace uitest
