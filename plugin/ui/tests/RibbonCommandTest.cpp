// The ribbon command: the session store alone decides between the sign-in road (Loading, then
// Start) and the upload road. The loading thread is involved, so every case runs under
// ThreadSanitizer too.
#include "UiTestSupport.h"

#include "ui/LoadingDialog.h"

#include "core/PelorinStartAction.h"
#include "core/SessionManager.h"

#include <algorithm>
#include <stdexcept>

namespace uitest {
namespace {

class RibbonCommand : public UiTest {
 protected:
  void press() { PelorinStartAction().OnCommand(); }
  std::size_t activationsOf(const std::string& dialog) const {
    std::size_t count = 0;
    for (const dlg::DialogEvent& event : dlg::events()) {
      count += event.kind == dlg::EventKind::Activate && event.dialog == dialog ? 1 : 0;
    }
    return count;
  }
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

}  // namespace
}  // namespace uitest
