// Numbered calls for torture runs: the count since a mark and "the k-th call from now fails",
// whatever function that call is.
#include "CoreHarness.h"

#include <cstdlib>

namespace coretest {
namespace {

// A null value removes the variable instead of setting it; on Windows, `_putenv_s` with an empty
// value does the removal, so neither branch leaves an empty variable behind.
void setVariable(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value == nullptr ? "" : value);
#else
  value == nullptr ? unsetenv(name) : setenv(name, value, 1);
#endif
}

class CallNumberingTest : public SignedInCoreTest {
 protected:
  // The count is marked again after the base class has initialised and signed in, so each test
  // starts at zero and the set-up calls never count towards k.
  void SetUp() override {
    SignedInCoreTest::SetUp();
    SorvakStandinMarkCallCount();
  }
  Answer workspaces() { return take(GetAllWorkspaces(view(token), view(""))); }
  // A null from the core means no numbered fault has fired yet; otherwise the name is copied and
  // handed back to the core.
  std::optional<std::string> failedCall() {
    char* text = SorvakStandinFailedCall();
    return text == nullptr ? std::nullopt : std::optional<std::string>(takeText(text));
  }
};

TEST_F(CallNumberingTest, CountsTheFunctionsButNotFreesOrControls) {
  EXPECT_EQ(0, SorvakStandinCallCount());
  currentUser();                              // a reply, freed by the harness
  SetLogLevel(view("debug"));                 // a setter
  SorvakStandinBrowserVisit("https://x.example/");
  takeText(SorvakStandinStatus());
  EXPECT_EQ(2, SorvakStandinCallCount());
  SorvakStandinMarkCallCount();
  EXPECT_EQ(0, SorvakStandinCallCount());
}

// k counts from the call after the fault is set: currentUser is 1, failedCall is a control and
// skipped, currentUser is 2 and workspaces is 3, so it fails; 1 call before plus 4 after gives a
// count of 5.
TEST_F(CallNumberingTest, TheKthCallFromNowAnswersTheRequestsErrorWhateverItsFunction) {
  currentUser();  // before the fault is set: not counted towards k
  ASSERT_EQ(1, SorvakStandinFailCallNumber(3, nullptr));
  EXPECT_FALSE(currentUser().error);
  EXPECT_FALSE(failedCall());
  EXPECT_FALSE(currentUser().error);
  const Answer third = workspaces();
  EXPECT_EQ(std::optional<std::string>("request failed: injected fault"), third.error);
  EXPECT_FALSE(third.payload);
  EXPECT_EQ(std::optional<std::string>("GetAllWorkspaces"), failedCall());
  // Once only.
  EXPECT_FALSE(workspaces().error);
  EXPECT_EQ(5, SorvakStandinCallCount());
}

// The failed CreateDirectory must leave no directory behind, and the failed setter must leave
// logLevel at its old value.
TEST_F(CallNumberingTest, AFailedRequestDoesNothingAndAFailedSetterIsDropped) {
  ASSERT_EQ(1, SorvakStandinFailCallNumber(1, nullptr));
  EXPECT_TRUE(take(CreateDirectory(view(token), 100, 500, view("Kept out"))).error);
  const Answer children = take(GetSubDirectories(view(token), 100, view("500")));
  EXPECT_EQ(std::string::npos, children.payload.value_or("").find("Kept out"));

  ASSERT_EQ(1, SorvakStandinFailCallNumber(1, nullptr));
  SetLogLevel(view("error"));
  EXPECT_EQ(std::optional<std::string>("SetLogLevel"), failedCall());
  EXPECT_NE("error", json::parse(takeText(SorvakStandinStatus()))["logLevel"]);
}

// A numbered rule may carry a replacement payload but not a function, since the number already
// picks the call; malformed text, a non-object, an unknown damage and k = 0 are all refused with
// 0.
TEST_F(CallNumberingTest, TheRuleMayDamageTheReplyAndBadRulesAreRefused) {
  ASSERT_EQ(1, SorvakStandinFailCallNumber(1, R"({"payload":"not json"})"));
  EXPECT_EQ(std::optional<std::string>("not json"), currentUser().payload);
  for (const char* rule : {"{", "[]", R"({"function":"GetCurrentUser"})", R"({"damage":"odd"})"}) {
    EXPECT_EQ(0, SorvakStandinFailCallNumber(1, rule)) << rule;
  }
  EXPECT_EQ(0, SorvakStandinFailCallNumber(0, nullptr));
  EXPECT_FALSE(currentUser().error);
}

// After a reset a fault that was set earlier but never fired must not hit initialize or the
// sign-in calls.
TEST_F(CallNumberingTest, AResetForgetsTheCountAndTheFault) {
  currentUser();
  ASSERT_EQ(1, SorvakStandinFailCallNumber(1, nullptr));
  reset(smallScenario());
  EXPECT_EQ(0, SorvakStandinCallCount());
  initialize();
  EXPECT_FALSE(signIn().empty());
  EXPECT_FALSE(failedCall());
}

// A process whose core loads only after the fault was chosen gives it through the environment.
TEST_F(CallNumberingTest, TheEnvironmentSetsTheNumberedFaultAtTheFirstUse) {
  // Kept as text so the last step can restore a usable core over the same state.
  const std::string scenario = smallScenario().dump();
  // The variable is read during the reset and then removed, so no later reset in the process picks
  // it up; the reset passes no scenario, so the built-in one is used.
  setVariable("SORVAK_STANDIN_FAIL_CALL", "2");
  const int started = SorvakStandinReset(nullptr, stateDirectory.u8string().c_str());
  setVariable("SORVAK_STANDIN_FAIL_CALL", nullptr);
  ASSERT_EQ(1, started);
  EXPECT_FALSE(initialize().error);
  // Initialize is call 1 and this is call 2, the one that fails.
  EXPECT_EQ(std::optional<std::string>("request failed: injected fault"), take(LocalAuthFlowAuthorize()).error);
  EXPECT_EQ(std::optional<std::string>("LocalAuthFlowAuthorize"), failedCall());

  // A value of 0 is refused: the reset reports failure, and every request then names the variable
  // in its error until a good reset.
  setVariable("SORVAK_STANDIN_FAIL_CALL", "0");
  EXPECT_EQ(0, SorvakStandinReset(nullptr, stateDirectory.u8string().c_str()));
  setVariable("SORVAK_STANDIN_FAIL_CALL", nullptr);
  ASSERT_TRUE(initialize().error);
  EXPECT_NE(std::string::npos, initialize().error->find("SORVAK_STANDIN_FAIL_CALL"));
  ASSERT_EQ(1, SorvakStandinReset(scenario.c_str(), stateDirectory.u8string().c_str()));
}

}  // namespace
}  // namespace coretest
