// The browser sign-in in each of its modes, token refresh and sign-out.
#include "CoreHarness.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace coretest {
namespace {

// Waits (without a time limit of its own; ctest bounds the test) until `count` threads block
// in LocalAuthFlowComplete.
void awaitWaiting(int64_t count) {
  while (SorvakStandinWaitingCompletions() != count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// std::launch::async runs the completion on its own thread; the future's destructor waits for it,
// so a completion that never returns would hang the test.
std::future<Answer> completeInBackground() {
  return std::async(std::launch::async, [] { return take(LocalAuthFlowComplete()); });
}

// Replaces only the sign-in settings of smallScenario, resets and initialises, and does not sign
// in.
class SignInTest : public CoreTest {
 protected:
  void useSignIn(const json& signInSettings) {
    json scenario = smallScenario();
    scenario["signIn"] = signInSettings;
    reset(scenario);
    initialize();
  }
};

// The blocked completion ignores a visit to another path, a state with extra text in front, and
// the right state on another host. Other requests are still answered while it waits, and once it
// has returned, the same address completes nothing.
TEST_F(SignInTest, BlockedCompleteIsReleasedOnlyByAVisitOfTheCurrentAddress) {
  useSignIn({{"mode", "browser"}, {"user", 10}});
  const std::string address = *take(LocalAuthFlowAuthorize()).payload;
  std::future<Answer> completion = completeInBackground();
  awaitWaiting(1);

  const std::string base = address.substr(0, address.find('?'));
  const std::string nonce = address.substr(address.find("state=") + 6);
  EXPECT_EQ(0, SorvakStandinBrowserVisit("https://app.test.example/workspace/x"));
  EXPECT_EQ(0, SorvakStandinBrowserVisit((base + "?state=wrong" + nonce).c_str()));
  EXPECT_EQ(0, SorvakStandinBrowserVisit(("https://other.example/authorize?state=" + nonce).c_str()));
  // Other requests go on while the completion waits.
  EXPECT_EQ(std::optional<std::string>(kUnauthorizedText), take(GetCurrentUser(view("sva_other"))).error);
  EXPECT_EQ(1, SorvakStandinWaitingCompletions());
  EXPECT_EQ(1, SorvakStandinBrowserVisit(address.c_str()));

  const Answer tokens = completion.get();
  ASSERT_FALSE(tokens.error) << *tokens.error;
  const json document = tokens.document();
  EXPECT_FALSE(document["access_token"].get<std::string>().empty());
  EXPECT_FALSE(document["refresh_token"].get<std::string>().empty());
  EXPECT_FALSE(document["expires_at"].get<std::string>().empty());
  EXPECT_EQ("Ada", take(GetCurrentUser(view(document["access_token"]))).document()["first_name"]);
  // The flow is over: the same address completes nothing more.
  EXPECT_EQ(0, SorvakStandinBrowserVisit(address.c_str()));
}

// Each Authorize, with or without a time-out, gives the configured LoginURL with client_id and a
// new state, and a visit to the older address is refused.
TEST_F(SignInTest, AuthorizeGivesTheConfiguredLoginAddressWithAFreshState) {
  useSignIn({{"mode", "browser"}});
  const std::string first = *take(LocalAuthFlowAuthorize()).payload;
  const std::string second = *take(LocalAuthFlowAuthorizeWithTimeout(3)).payload;
  for (const std::string& address : {first, second}) {
    EXPECT_EQ(0u, address.rfind("https://login.test.example/authorize?", 0)) << address;
    EXPECT_NE(std::string::npos, address.find("client_id=client-7")) << address;
    EXPECT_NE(std::string::npos, address.find("state=")) << address;
  }
  EXPECT_NE(first.substr(first.find("state=")), second.substr(second.find("state=")));
  // Only the newest address counts.
  EXPECT_EQ(0, SorvakStandinBrowserVisit(first.c_str()));
  EXPECT_EQ(1, SorvakStandinBrowserVisit(second.c_str()));
}

// `timeoutMinutes` of 0 uses plain LocalAuthFlowAuthorize; any other value is passed to
// LocalAuthFlowAuthorizeWithTimeout.
struct ModeCase {
  const char* name;
  json settings;
  // Runs once LocalAuthFlowComplete blocks (null: the mode ends the flow by itself).
  std::function<void()> release;
  int64_t timeoutMinutes;
  std::optional<std::string> error;  // none: tokens
};

// Manual mode waits for the CompleteSignIn or FailSignIn control, and a scenario error ends the
// flow with that text. The time-out cases set minuteMs, and the message counts the minutes asked
// for; the 600000 ms delay is cut off by the 2-minute time-out.
TEST_F(SignInTest, EachModeEndsTheFlowAsTheScenarioSays) {
  const std::vector<ModeCase> cases = {
      {"immediate", {{"mode", "immediate"}}, nullptr, 0, std::nullopt},
      {"delay", {{"mode", "delay"}, {"delayMs", 30}}, nullptr, 0, std::nullopt},
      {"manual completed", {{"mode", "manual"}}, [] { EXPECT_EQ(1, SorvakStandinCompleteSignIn()); }, 0,
       std::nullopt},
      {"manual failed", {{"mode", "manual"}}, [] { EXPECT_EQ(1, SorvakStandinFailSignIn("access_denied")); }, 0,
       std::string("access_denied")},
      {"scenario error", {{"mode", "immediate"}, {"error", "consent required"}}, nullptr, 0,
       std::string("consent required")},
      {"time-out", {{"mode", "browser"}, {"minuteMs", 20}}, nullptr, 1,
       std::string("sign-in timed out after 1 minute(s)")},
      {"delay past its time-out", {{"mode", "delay"}, {"delayMs", 600000}, {"minuteMs", 10}}, nullptr, 2,
       std::string("sign-in timed out after 2 minute(s)")},
  };
  for (const ModeCase& mode : cases) {
    SCOPED_TRACE(mode.name);
    useSignIn(mode.settings);
    const Answer address =
        take(mode.timeoutMinutes > 0 ? LocalAuthFlowAuthorizeWithTimeout(mode.timeoutMinutes) : LocalAuthFlowAuthorize());
    ASSERT_TRUE(address.payload);
    std::future<Answer> completion = completeInBackground();
    // The control runs only once the completion is blocked, so it acts on a waiting flow rather
    // than on no flow.
    if (mode.release) {
      awaitWaiting(1);
      mode.release();
    }
    const Answer result = completion.get();
    EXPECT_EQ(mode.error, result.error);
    // Each result has exactly one of an error and a payload.
    EXPECT_EQ(mode.error.has_value(), !result.payload.has_value());
  }
}

// Complete before any Authorize fails at once. A new Authorize releases an older blocked
// completion with the superseded error, and a visit made before the next Complete is kept, so that
// Complete returns tokens without blocking.
TEST_F(SignInTest, CompleteWithoutAFlowOrAfterANewerOneFails) {
  useSignIn({{"mode", "browser"}});
  const Answer early = take(LocalAuthFlowComplete());
  EXPECT_TRUE(early.error);
  EXPECT_FALSE(early.payload);

  take(LocalAuthFlowAuthorize());
  std::future<Answer> stale = completeInBackground();
  awaitWaiting(1);
  const std::string current = *take(LocalAuthFlowAuthorize()).payload;
  EXPECT_EQ(std::optional<std::string>("sign-in superseded by a new authorization"), stale.get().error);
  EXPECT_EQ(1, SorvakStandinBrowserVisit(current.c_str()));
  EXPECT_FALSE(take(LocalAuthFlowComplete()).error);
}

// Uses smallScenario's immediate mode from the fixture. After the refresh, the old access token
// and the used refresh token both get the 401 text.
TEST_F(SignInTest, RefreshReplacesTheTokens) {
  initialize();
  take(LocalAuthFlowAuthorize());
  const json first = take(LocalAuthFlowComplete()).document();
  const Answer refreshed = take(LocalAuthFlowGenerateAccessToken(view(first["refresh_token"])));
  ASSERT_FALSE(refreshed.error);
  const std::string access = refreshed.document()["access_token"];
  EXPECT_NE(first["access_token"].get<std::string>(), access);
  EXPECT_FALSE(take(GetCurrentUser(view(access))).error);
  EXPECT_EQ(std::optional<std::string>(kUnauthorizedText), take(GetCurrentUser(view(first["access_token"]))).error);
  EXPECT_EQ(std::optional<std::string>(kUnauthorizedText),
            take(LocalAuthFlowGenerateAccessToken(view(first["refresh_token"]))).error);
}

// Logout revokes the token and gives an address under the login host. With revocationFails it
// gives both an error and a non-empty address, and the token keeps working.
TEST_F(SignInTest, LogoutRevokesOrReportsAFailedRevocationWithTheAddress) {
  initialize();
  std::string token = signIn();
  const Answer out = take(LocalAuthFlowLogout());
  EXPECT_FALSE(out.error);
  ASSERT_TRUE(out.payload);
  EXPECT_EQ(0u, out.payload->rfind("https://login.test.example/", 0)) << *out.payload;
  EXPECT_EQ(std::optional<std::string>(kUnauthorizedText), take(GetCurrentUser(view(token))).error);

  json scenario = smallScenario();
  scenario["signOut"] = {{"revocationFails", true}};
  reset(scenario);
  initialize();
  token = signIn();
  const Answer failed = take(LocalAuthFlowLogout());
  ASSERT_TRUE(failed.error);
  ASSERT_TRUE(failed.payload);
  EXPECT_FALSE(failed.payload->empty());
  EXPECT_FALSE(take(GetCurrentUser(view(token))).error);
}

}  // namespace
}  // namespace coretest
