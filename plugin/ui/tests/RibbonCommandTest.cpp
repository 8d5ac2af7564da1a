// The ribbon command: the session store alone decides between the sign-in road (Loading, then
// Start) and the upload road. The loading thread is involved, so every case runs under
// ThreadSanitizer too.
#include "UiTestSupport.h"

#include "ui/LoadingDialog.h"
#include "ui/SignInAttempts.h"

#include "core/PelorinStartAction.h"
#include "core/SessionManager.h"

#include <pfcGlobal.h>
#include <pfcSession.h>

#include <algorithm>
#include <stdexcept>

namespace uitest {
namespace {

class RibbonCommand : public UiTest {
 protected:
  void press() { PelorinStartAction().OnCommand(); }
  static std::size_t eventsOf(dlg::EventKind kind, const std::string& dialog) {
    std::size_t count = 0;
    for (const dlg::DialogEvent& event : dlg::events()) {
      count += event.kind == kind && event.dialog == dialog ? 1 : 0;
    }
    return count;
  }
  static std::size_t activationsOf(const std::string& dialog) { return eventsOf(dlg::EventKind::Activate, dialog); }
  static std::size_t displaysOf(const std::string& dialog) { return eventsOf(dlg::EventKind::Display, dialog); }
};

// One case, as the three-second wait happens once per process: the first Loading stays until
// its worker is done, every later one gives way at its first check.
TEST_F(RibbonCommand, ThreadsWithoutASessionLoadingLeadsToSignIn) {
  dlg::pressCloseBox("Start");
  press();
  EXPECT_GT(activationsOf("Loading"), 2u) << "re-activated while the worker waited";
  EXPECT_TRUE(eventually([&] { return logged("Loading worker completed."); }));
  const std::vector<std::string> road = {"Pelorin integration command invoked.", "Checking existing session state.",
                                         "User not authenticated. Opening login flow.",
                                         "Initializing loading dialog UI.", "Loading dialog closed.",
                                         "Launching StartDialog after loading.", "Login dialog opened."};
  const auto all = messages();
  auto at = all.begin();
  for (const std::string& line : road) {
    at = std::find(at, all.end(), line);
    ASSERT_NE(at, all.end()) << "missing in order: " << line << "\n" << ::testing::PrintToString(all);
  }
  EXPECT_TRUE(logged("Loading worker started."));
  expectClean();

  dlg::reset();
  dlg::pressCloseBox("Start");
  press();
  EXPECT_EQ(activationsOf("Loading"), 1u) << "a later Loading is activated once and destroyed at once";
  EXPECT_TRUE(dlg::snapshots("Start").size() > 0);
  expectClean();
}

struct LoadingFault {
  const char* what;
  creostandin::Fault fault;
  const char* logText;
};

class LoadingFaults : public RibbonCommand, public ::testing::WithParamInterface<LoadingFault> {};

// Whatever the first activation throws, nothing reaches Creo, Loading does not stay behind and
// the sign-in dialog follows.
TEST_P(LoadingFaults, StillLeadToSignIn) {
  creostandin::injectFault("uifcActivateDialog", GetParam().fault, creostandin::Trigger::Next, 1, "Loading");
  dlg::pressCloseBox("Start");
  LoadingDialog().showDialog();
  EXPECT_TRUE(logged(GetParam().logText)) << ::testing::PrintToString(messages());
  EXPECT_TRUE(logged("Login dialog opened."));
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadingFaults,
    ::testing::Values(LoadingFault{"Standard", creostandin::runtimeFault("no display"),
                                   "Unhandled exception in LoadingDialog::showDialog: no display"},
                      LoadingFault{"Toolkit", creostandin::toolkitFault("uifcXOperationFailed"),
                                   "Creo toolkit error detected in LoadingDialog::showDialog."},
                      LoadingFault{"Processor", creostandin::processorFault(),
                                   "Unknown error detected in LoadingDialog::showDialog."}),
    [](const ::testing::TestParamInfo<LoadingFault>& info) { return std::string(info.param.what); });

TEST_F(RibbonCommand, WithASessionResolvesAndCachesTheUser) {
  sessionManager().setTokens(someTokens());
  dlg::pressCloseBox("GenericError");
  dlg::pressCloseBox("GenericError");
  press();
  ASSERT_NE(sessionManager().getUser(), nullptr);
  EXPECT_EQ(sessionManager().getUser()->email, "dana.ortiz@harrow.example");
  EXPECT_TRUE(logged("User already authenticated. Opening upload dialog."));
  EXPECT_TRUE(logged("User details loaded for existing session."));
  EXPECT_TRUE(logged("Upload dialog opened.")) << "the upload road follows";

  press();
  EXPECT_EQ(client->calls("getCurrentUser"), 1) << "a cached user is not looked up again";
}

TEST_F(RibbonCommand, WithASessionAFailingLookUpOnlyWarns) {
  sessionManager().setTokens(someTokens());
  client->currentUser = [](const std::string&) -> NubrixUser { throw std::runtime_error("503: Unavailable"); };
  dlg::pressCloseBox("GenericError");
  press();
  EXPECT_TRUE(logged("Could not load user details for existing session."));
  EXPECT_TRUE(logged("Upload dialog opened."));
  EXPECT_FALSE(logged("Unhandled exception in PelorinStartAction::OnCommand: 503: Unavailable"));
}

// A press while a road's dialog is up: Creo runs it nested in that dialog's activation. It opens
// nothing, says so in one line, and the road under way goes on to its end.
struct PressDuring {
  const char* dialog;
  std::function<void()> setUp;  // the world and the user's answers besides the press
};

void PrintTo(const PressDuring& road, std::ostream* out) { *out << road.dialog; }

class PressDuringARoad : public RibbonCommand, public ::testing::WithParamInterface<PressDuring> {
 protected:
  PressDuringARoad() {
    pfcUICommandActionListener_ptr listener(new PelorinStartAction());
    pfcGetCurrentSessionWithCompatibility(pfcC4Compatible)->UICreateCommand("pelorinRibbonButton", listener);
  }
};

TEST_P(PressDuringARoad, OpensNothing) {
  const PressDuring& road = GetParam();
  dlg::UserAction ribbon;
  ribbon.dialog = road.dialog;
  ribbon.kind = dlg::ActionKind::Ribbon;
  ribbon.component = "pelorinRibbonButton";
  ribbon.duringReturning = true;
  dlg::queueAction(ribbon);
  road.setUp();
  ASSERT_TRUE(creostandin::pressCommand("pelorinRibbonButton"));

  const auto all = messages();
  EXPECT_EQ(std::count(all.begin(), all.end(), "Pelorin integration command invoked."), 2);
  EXPECT_EQ(std::count(all.begin(), all.end(), "A Pelorin workflow is already in progress; the command opens nothing."),
            1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Checking existing session state."), 1) << "the second press stops";
  for (const char* dialog : {"Loading", "Start", "SignInFailed", "GenericError"}) {
    EXPECT_LE(displaysOf(dialog), 1u) << dialog;
  }
  EXPECT_EQ(displaysOf(road.dialog), 1u);
  EXPECT_FALSE(coretest::anyMessageContains(log(), "[ERROR]")) << ::testing::PrintToString(all);
  expectClean();

  // The road has ended: the next press starts one again.
  dlg::reset();
  road.setUp();
  ASSERT_TRUE(creostandin::pressCommand("pelorinRibbonButton"));
  EXPECT_EQ(displaysOf(road.dialog), 1u);
  expectClean();

  // Each Loading starts a thread that logs three seconds later: it ends while this test's
  // working directory is the current one, not in the next test's.
  EXPECT_TRUE(eventually([&] {
    const auto lines = messages();
    return std::count(lines.begin(), lines.end(), "Initializing loading dialog UI.") ==
           std::count(lines.begin(), lines.end(), "Loading worker completed.");
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PressDuringARoad,
    ::testing::Values(PressDuring{"Loading", [] { dlg::pressCloseBox("Start"); }},
                      PressDuring{"Start", [] { dlg::pressCloseBox("Start"); }},
                      PressDuring{"SignInFailed",
                                  [] {
                                    markSignInFailed();
                                    dlg::pressCloseBox("SignInFailed");
                                  }},
                      // Signed in with no model open: the upload road ends on the generic error.
                      PressDuring{"GenericError",
                                  [] {
                                    sessionManager().setTokens(someTokens());
                                    dlg::pressCloseBox("GenericError");
                                  }}),
    [](const ::testing::TestParamInfo<PressDuring>& info) { return std::string(info.param.dialog); });

}  // namespace
}  // namespace uitest
