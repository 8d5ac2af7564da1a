// The sign-in road: the sign-in dialog's button, the background completion, the failure flag
// and the sign-in-failed dialog. Cases named Threads* start completion threads and run again
// under ThreadSanitizer.
#include "UiTestSupport.h"

#include "ui/GenericErrorDialog.h"
#include "ui/SignInAttempts.h"
#include "ui/SignInCompletion.h"
#include "ui/SignInFailedDialog.h"
#include "ui/SignOut.h"
#include "ui/StartDialog.h"
#include "ui/StartDialogController.h"
#include "ui/UIFacade.h"

#include "core/SessionManager.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace uitest {
namespace {

// The address the scripted client hands out; its state value must never reach the log file
// (checked in the first Threads test).
const char kAuthorizeUrl[] = "https://login.pelorin.example/authorize?client_id=creo&state=s3cr3t-state";

// Records each address opened. When fails is set, it throws before recording, so a failed
// navigation leaves urls empty.
class RecordingOpener final : public IAuthBrowserOpener {
 public:
  void open(const std::string& url) override {
    if (fails) {
      throw std::runtime_error("navigation failed");
    }
    urls.push_back(url);
  }
  bool fails = false;
  std::vector<std::string> urls;
};

// Keeps each task instead of running it, so a test decides whether and when the completion runs,
// on its own thread.
class KeptTaskRunner final : public IAuthFlowRunner {
 public:
  void run(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  std::vector<std::function<void()>> tasks;
};

// The controller alone, with the dialog Start existing but not active.
class Controller : public UiTest {
 protected:
  // Start must exist so the controller's exit request has a dialog to act on; the destructor
  // removes it.
  Controller() { uiFacade().CreateDialog("Start", "Start"); }
  ~Controller() override { uiFacade().DestroyDialog("Start"); }

  // Builds a controller whose completion callback records the client it receives. The failure
  // callback is left empty when withFailureCallback is false, and the controller then does not
  // close the dialog on failure.
  void onContinue(std::shared_ptr<INubrixClient> given, bool withFailureCallback = true) {
    std::function<void(const std::string&)> failed;
    if (withFailureCallback) {
      failed = [this](const std::string& text) { failures.push_back(text); };
    }
    StartDialogController controller(
        uiFacade(), opener, runner, [this](std::shared_ptr<INubrixClient> c) { completedWith.push_back(c); },
        std::move(failed), "Start");
    controller.onContinue(std::move(given));
  }
  // Counts Exit events on Start, that is, how often the controller asked the dialog to close.
  std::size_t exitsOfStart() const {
    std::size_t exits = 0;
    for (const dlg::DialogEvent& event : dlg::events()) {
      exits += event.kind == dlg::EventKind::Exit && event.dialog == "Start" ? 1 : 0;
    }
    return exits;
  }

  RecordingOpener opener;
  KeptTaskRunner runner;
  std::vector<std::string> failures;
  std::vector<std::shared_ptr<INubrixClient>> completedWith;
};

// The order is: fetch the address, open it, hand the wait to the runner, then close Start. The
// completion callback fires only when the kept task runs, and it receives the same client.
TEST_F(Controller, OpensTheSignInPageHandsTheWaitToTheRunnerAndClosesTheDialog) {
  onContinue(client);
  EXPECT_EQ(opener.urls, std::vector<std::string>{kAuthorizeUrl});
  ASSERT_EQ(runner.tasks.size(), 1u);
  EXPECT_EQ(exitsOfStart(), 1u);
  EXPECT_TRUE(completedWith.empty()) << "the completion runs only in the runner";
  runner.tasks[0]();
  ASSERT_EQ(completedWith.size(), 1u);
  EXPECT_EQ(completedWith[0], client);
  EXPECT_TRUE(failures.empty());
  const std::vector<std::string> expected = {
      "Login initiated.", "Requesting authorization URL from nubrix.", "Authorization URL retrieved.",
      "Authentication browser open requested.", "Background auth completion task started.",
      "Sign-in dialog exit requested."};
  EXPECT_EQ(messages(), expected);
}

// A null client and an empty address each fail at once with the same user text and still close
// Start. Nothing is opened and no task is queued.
TEST_F(Controller, WithoutAClientOrAddressTheAttemptFailsAtOnce) {
  onContinue(nullptr);
  // Set after the first call, so the first attempt fails on the null client and the second on the
  // empty address.
  client->authorize = [] { return std::string(); };
  onContinue(client);
  EXPECT_EQ(failures, (std::vector<std::string>{"We couldn't sign you in. Please try again.",
                                                "We couldn't sign you in. Please try again."}));
  EXPECT_EQ(exitsOfStart(), 2u);
  EXPECT_TRUE(opener.urls.empty());
  EXPECT_TRUE(runner.tasks.empty());
  EXPECT_TRUE(logged("nubrix client instance is null; aborting sign-in flow."));
  EXPECT_TRUE(logged("Authorization URL was empty; aborting sign-in flow."));
}

// With no failure callback the failed attempt leaves Start open.
TEST_F(Controller, WithoutAFailureCallbackTheDialogStaysOpen) {
  onContinue(nullptr, false);
  EXPECT_EQ(exitsOfStart(), 0u);
}

// The opener's exception leaves onContinue unchanged. Because navigation comes before the hand-off
// and the exit, no task is queued and Start stays.
TEST_F(Controller, AFailedNavigationStartsNoCompletion) {
  opener.fails = true;
  EXPECT_THROW(onContinue(client), std::runtime_error);
  EXPECT_TRUE(runner.tasks.empty());
  EXPECT_EQ(exitsOfStart(), 0u);
}

// The whole dialog through the toolkit stand-in, with the real background thread.
class SignIn : public UiTest {
 protected:
  // Names of dialogs in the order they were displayed.
  std::vector<std::string> shownDialogs() const {
    std::vector<std::string> names;
    for (const dlg::DialogEvent& event : dlg::events()) {
      if (event.kind == dlg::EventKind::Display) {
        names.push_back(event.dialog);
      }
    }
    return names;
  }
  // Waits until no completion thread is still blocked in the client.
  void expectNoCompletionThreadLeft() {
    EXPECT_TRUE(client->awaitWaitingCompletions(0));
  }
};

// showDialog returns while the completion waits in the background. The tokens arrive only when the
// client completes. The user is fetched once for the log but not cached.
TEST_F(SignIn, ThreadsLoginClosesAtOnceAndTheSessionArrivesInTheBackground) {
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  // One waiting completion after showDialog has returned proves that Start closed before the
  // sign-in ended.
  ASSERT_TRUE(client->awaitWaitingCompletions(1)) << "the dialog closed before the sign-in ended";
  EXPECT_FALSE(sessionManager().hasTokens());
  ASSERT_EQ(creostandin::navigations().size(), 1u);
  EXPECT_EQ(creostandin::navigations()[0].url, kAuthorizeUrl);

  client->completeWith(someTokens("access-7"));
  ASSERT_TRUE(eventually([&] { return logged("Login completed."); })) << ::testing::PrintToString(messages());
  EXPECT_EQ(sessionManager().accessToken(), "access-7");
  EXPECT_EQ(sessionManager().getUser(), nullptr) << "the next press resolves and caches the user";
  EXPECT_EQ(client->calls("getCurrentUser"), 1);
  // takeSignInFailure reads and clears the failure flag.
  EXPECT_FALSE(takeSignInFailure());
  EXPECT_TRUE(logged("Authentication tokens stored."));
  EXPECT_EQ(coretest::readTextFile(logFile()).find("s3cr3t-state"), std::string::npos);
  expectClean();
}

// A completion failure sets the flag, so the next showing of Start displays SignInFailed first.
// Its back button then leads to Start again, giving the display order Start, SignInFailed, Start.
TEST_F(SignIn, ThreadsAFailedSignInShowsSignInFailedWhoseButtonLeadsBackToStart) {
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(1));
  client->failWith("sign-in timed out after 5 minute(s)");
  ASSERT_TRUE(eventually(
      [&] { return logged("Error during authentication completion: sign-in timed out after 5 minute(s)"); }));
  EXPECT_FALSE(sessionManager().hasTokens());

  dlg::pressButton("SignInFailed", "BackToSignInButton");
  dlg::pressCloseBox("Start");
  StartDialog().showDialog();
  EXPECT_EQ(shownDialogs(), (std::vector<std::string>{"Start", "SignInFailed", "Start"}));
  const auto failed = dlg::snapshots("SignInFailed");
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(failed.front().view.find("ErrorMessageLabel")->text, "We couldn't sign you in. Please try again.");
  EXPECT_TRUE(logged("Previous auth failure detected; showing SignInFailed from UI thread."));
  EXPECT_TRUE(logged("Back to Sign In button activated on SignInFailed dialog."));
  EXPECT_TRUE(logged("User requested retry from SignInFailedDialog."));
  EXPECT_FALSE(takeSignInFailure()) << "closing Start sets no failure";
  expectClean();
}

// Signing out while an attempt waits supersedes that attempt. Its late tokens are dropped, and no
// failure is reported.
TEST_F(SignIn, ThreadsASignOutBeforeTheSignInEndsKeepsTheUserSignedOut) {
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(1));

  dlg::pressButton("GenericError", "SignOutButton");
  GenericErrorDialog().showDialog("m", "", "", false);
  client->completeWith(someTokens("late-token"));
  ASSERT_TRUE(eventually([&] { return logged("Sign-in attempt was superseded; its tokens were discarded."); }));
  EXPECT_FALSE(sessionManager().hasTokens());
  EXPECT_FALSE(logged("Login completed."));
  EXPECT_FALSE(takeSignInFailure());
  expectNoCompletionThreadLeft();
  expectClean();
}

// The second press starts a second attempt. The failure delivered here is reported as superseded
// and does not set the flag, while the newer tokens are stored.
TEST_F(SignIn, ThreadsANewerSignInSupersedesTheOlderOneWithoutAFailure) {
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(1));
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(2));

  client->failWith("sign-in superseded by a new authorization");
  ASSERT_TRUE(eventually([&] { return logged("Sign-in attempt was superseded; its failure is not reported."); }));
  EXPECT_FALSE(takeSignInFailure());
  client->completeWith(someTokens("newer"));
  ASSERT_TRUE(eventually([&] { return logged("Login completed."); }));
  EXPECT_EQ(sessionManager().accessToken(), "newer");
  expectClean();
}

// Tokens are stored before the user look-up fails. They stay, and the failure is still flagged
// because this attempt is the current one.
TEST_F(SignIn, ThreadsALateFailureOfTheCurrentAttemptIsReported) {
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(1));
  client->currentUser = [](const std::string&) -> NubrixUser { throw std::runtime_error("401: Unauthorized"); };
  client->completeWith(someTokens("kept"));
  ASSERT_TRUE(eventually([&] { return logged("Error during authentication completion: 401: Unauthorized"); }));
  EXPECT_EQ(sessionManager().accessToken(), "kept") << "tokens stored before the failure stay";
  EXPECT_TRUE(takeSignInFailure());
}

// Both threads released at once, many times over: the completion storing its tokens and the
// user signing out. Whichever wins, the user ends signed out, and no failure is reported.
TEST_F(SignIn, ThreadsASignOutRacingTheCompletionAlwaysLeavesTheUserSignedOut) {
  // The client does not wait for a scripted result here, so each round's completion runs straight
  // through.
  client->completionWaits = false;
  RecordingOpener opener;
  // The sign-out controller works on the GenericError dialog, which must therefore exist.
  uiFacade().CreateDialog("GenericError", "GenericError");
  for (int round = 0; round < 150; ++round) {
    // Each round starts a new attempt, and its number is what the completion checks against.
    const std::uint64_t attempt = startSignInAttempt();
    std::atomic<int> atTheLine{0};
    // A two-party spin barrier: each thread checks in and spins until both have, so the sign-out
    // and the completion start as close together as possible.
    const auto go = [&] {
      atTheLine.fetch_add(1);
      while (atTheLine.load() < 2) {
      }
    };
    std::thread completion([&] {
      go();
      completeAuthentication(client, attempt);
    });
    go();
    SignOutController(uiFacade(), opener, sessionManager(), client, "GenericError").signOut();
    completion.join();
    // Whichever thread wins, the user ends signed out, with no cached user and no failure flag.
    ASSERT_FALSE(sessionManager().hasTokens()) << "round " << round;
    ASSERT_EQ(sessionManager().getUser(), nullptr) << "round " << round;
    ASSERT_FALSE(takeSignInFailure()) << "round " << round;
  }
  uiFacade().DestroyDialog("GenericError");
  // Each of the 150 rounds called complete and logout exactly once.
  EXPECT_EQ(client->calls("complete"), 150);
  EXPECT_EQ(client->calls("logout"), 150);
  expectClean();
}

// road lists log lines that must appear in this order; serviceCalls is the expected number of
// getCurrentUser calls.
struct UserLookUpCase {
  const char* what;
  bool userCached;
  const char* accessToken;
  std::vector<std::string> road;  // in this order
  int serviceCalls;
};

class SignInUserLookUp : public SignIn, public ::testing::WithParamInterface<UserLookUpCase> {};

// The completion looks the user up for its log as the account look-up does, and caches nothing.
TEST_P(SignInUserLookUp, ThreadsLogsTheUserAsTheAccountLookUpDoesAndCachesNothing) {
  // A cached user is used without asking the service, and it stays cached. Otherwise the
  // completion fetches the user only for its log and caches nothing.
  const UserLookUpCase& c = GetParam();
  if (c.userCached) {
    NubrixUser user;
    user.email = "ada@acme.example";
    sessionManager().setUser(user);
  }
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  ASSERT_TRUE(client->awaitWaitingCompletions(1));
  client->completeWith(someTokens(c.accessToken));
  // Waiting for the road's last line ensures the completion has finished before the order is
  // checked.
  ASSERT_TRUE(eventually([&] { return logged(c.road.back()); })) << ::testing::PrintToString(messages());
  const auto all = messages();
  auto at = all.begin();
  for (const std::string& line : c.road) {
    at = std::find(at, all.end(), line);
    ASSERT_NE(at, all.end()) << "missing in order: " << line << "\n" << ::testing::PrintToString(all);
  }
  EXPECT_EQ(client->calls("getCurrentUser"), c.serviceCalls);
  EXPECT_EQ(sessionManager().getUser() != nullptr, c.userCached);
  EXPECT_FALSE(takeSignInFailure());
  expectNoCompletionThreadLeft();
  expectClean();
}

// An empty access token skips the service call, yet the tokens are still stored, and the login is
// logged as completed without user details.
INSTANTIATE_TEST_SUITE_P(
    Users, SignInUserLookUp,
    ::testing::Values(
        UserLookUpCase{"Fetched", false, "access-1",
                       {"Waiting for authentication to complete.", "Fetching current user.",
                        "Authentication tokens stored.", "Login completed."},
                       1},
        UserLookUpCase{"EmptyAccessToken", false, "",
                       {"Waiting for authentication to complete.", "Fetching current user.",
                        "Access token is empty; cannot fetch current user.", "Authentication tokens stored.",
                        "Login completed, but user details were unavailable."},
                       0},
        UserLookUpCase{"Cached", true, "access-1",
                       {"Waiting for authentication to complete.", "Using cached current user.",
                        "Authentication tokens stored.", "Login completed."},
                       0}),
    [](const ::testing::TestParamInfo<UserLookUpCase>& info) { return std::string(info.param.what); });

// arrange changes the scripted client so that the attempt fails before any navigation.
struct AbortCase {
  const char* what;
  std::function<void(ScriptedClient&)> arrange;
  const char* logText;
};

class SignInAborts : public SignIn, public ::testing::WithParamInterface<AbortCase> {};

// Each failure before the background starts closes Start at once; the next showing of the
// sign-in dialog shows SignInFailed instead.
TEST_P(SignInAborts, CloseTheDialogAndShowSignInFailedNextTime) {
  // Each cause fails before the browser opens or the completion starts. The flag then turns the
  // next showing of Start into a showing of SignInFailed.
  const AbortCase& c = GetParam();
  c.arrange(*client);
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  EXPECT_TRUE(logged(c.logText)) << ::testing::PrintToString(messages());
  // No navigation happened and the client's complete was never called.
  EXPECT_TRUE(creostandin::navigations().empty());
  EXPECT_EQ(client->calls("complete"), 0);

  // The second showing displays SignInFailed instead of Start, which the scripted close box then
  // dismisses.
  dlg::pressCloseBox("SignInFailed");
  StartDialog().showDialog();
  EXPECT_EQ(shownDialogs(), (std::vector<std::string>{"Start", "SignInFailed"}));
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SignInAborts,
    ::testing::Values(
        AbortCase{"EmptyAddress", [](ScriptedClient& c) { c.authorize = [] { return std::string(); }; },
                  "Authorization URL was empty; aborting sign-in flow."},
        AbortCase{"ServiceRefuses",
                  [](ScriptedClient& c) {
                    c.authorize = []() -> std::string {
                      throw nubrix::NubrixException("LocalAuthFlowAuthorize failed: 503");
                    };
                  },
                  "Error detected in ContinueAction::OnActivate: LocalAuthFlowAuthorize failed: 503"},
        AbortCase{"PlainHttpAddress",
                  [](ScriptedClient& c) {
                    // Only an absolute https address is opened. The refusal logs just the scheme
                    // and host, not the query.
                    c.authorize = [] { return std::string("http://login.pelorin.example/authorize?state=abc"); };
                  },
                  "Refused to open an address that is not absolute https in the embedded browser: "
                  "scheme=http, host=login.pelorin.example"}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.what); });

// A toolkit failure of the browser navigation is caught in ContinueAction::OnActivate and raises
// the failure flag.
TEST_F(SignIn, AFailedNavigationIsASignInFailure) {
  creostandin::injectFault("pfcWindow::SetURL", creostandin::toolkitFault("pfcXToolkitCantAccess"));
  dlg::pressButton("Start", "LoginButton");
  StartDialog().showDialog();
  EXPECT_TRUE(logged("Creo toolkit error detected in ContinueAction::OnActivate."));
  EXPECT_TRUE(takeSignInFailure());
  expectClean();
}

// Leaving Start by its close box never asks for an address and sets no flag.
TEST_F(SignIn, ClosingStartEndsWithoutAFailure) {
  dlg::pressCloseBox("Start");
  StartDialog().showDialog();
  EXPECT_FALSE(takeSignInFailure());
  EXPECT_EQ(client->calls("authorize"), 0);
  expectClean();
}

// Start fails while attaching its listener, so it is never displayed. The generic error follows
// with the resource's texts and its Start Over button.
TEST_F(SignIn, AStartThatCannotBeShownLeadsToTheGenericError) {
  creostandin::injectFault("uifcPushButton::AddActionListener", creostandin::toolkitFault("uifcXNotFound"),
                           creostandin::Trigger::Next, 1, "Start");
  dlg::pressCloseBox("GenericError");
  StartDialog().showDialog();
  EXPECT_TRUE(logged("Creo toolkit error detected in StartDialog::showDialog."));
  EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GenericError"});
  const auto error = dlg::snapshots("GenericError");
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.front().view.find("ErrorMessageLabel")->text,
            "We couldn't complete the request.\nPlease start over.");
  EXPECT_TRUE(error.front().view.shows("StartOverButton"));
  expectClean();
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Fixture for the sign-in-failed dialog alone.
class SignInFailed : public UiTest {};

// The back button leaves one retry request, which is consumed by the first take. The close box
// leaves none. An empty message keeps the resource's text.
TEST_F(SignInFailed, TheBackButtonAsksForStartAndTheCloseBoxForNothing) {
  dlg::pressButton("SignInFailed", "BackToSignInButton");
  SignInFailedDialog().showDialog("We couldn't sign you in. Please try again.");
  EXPECT_TRUE(takeSignInRetryRequest());
  EXPECT_FALSE(takeSignInRetryRequest()) << "taken once";

  dlg::pressCloseBox("SignInFailed");
  SignInFailedDialog().showDialog("");
  EXPECT_FALSE(takeSignInRetryRequest());
  const auto pictures = dlg::snapshots("SignInFailed");
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures.back().view.find("ErrorMessageLabel")->text, "We couldn't sign you in. Please try again.")
      << "an empty message keeps the resource's own";
  EXPECT_TRUE(logged("Sign in failed dialog opened."));
  EXPECT_TRUE(logged("Sign in failed dialog closed."));
  expectClean();
}

// A standard exception during listener setup is logged with its text. The "closed" line is never
// logged, and nothing is left behind.
TEST_F(SignInFailed, AFailureIsLoggedAndLeavesNothingBehind) {
  creostandin::injectFault("uifcPushButton::AddActionListener", creostandin::runtimeFault("gone"),
                           creostandin::Trigger::Next, 1, "SignInFailed");
  SignInFailedDialog().showDialog("m");
  EXPECT_TRUE(logged("Error detected in SignInFailedDialog::showDialog: gone"));
  EXPECT_FALSE(logged("Sign in failed dialog closed."));
  expectClean();
}

}  // namespace
}  // namespace uitest
