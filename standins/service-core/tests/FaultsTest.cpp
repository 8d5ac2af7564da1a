// Faults from a test or the scenario: replaced and damaged replies, and when they fire.
#include "CoreHarness.h"

namespace coretest {
namespace {

// Faults are cleared before the base clean-up, so no rule stays set after a test ends.
class FaultsTest : public SignedInCoreTest {
 protected:
  void TearDown() override {
    SorvakStandinClearFaults();
    SignedInCoreTest::TearDown();
  }
};

// `json::accept` checks the syntax without throwing, so damaged replies can be tested directly.
bool parses(const std::string& text) { return json::accept(text); }

struct ReplyFault {
  const char* rule;
  std::function<void(const Answer&)> check;
};

// An `error` replaces the whole reply, a string `payload` replaces only the payload, and a null
// payload leaves neither field. Each `damage` spoils the real reply: malformed, empty, wrong types
// (id becomes a boolean), padded to at least hugeBytes while still parsing with its fields, or
// given invalid UTF-8 bytes. `delayMs` only slows the normal reply.
TEST_F(FaultsTest, AFaultReplacesOrDamagesTheReply) {
  const std::vector<ReplyFault> cases = {
      {R"({"function":"GetCurrentUser","error":"boom"})",
       [](const Answer& a) {
         EXPECT_EQ(std::optional<std::string>("boom"), a.error);
         EXPECT_FALSE(a.payload);
       }},
      {R"({"function":"GetCurrentUser","payload":"not json"})",
       [](const Answer& a) {
         EXPECT_EQ(std::optional<std::string>("not json"), a.payload);
         EXPECT_FALSE(a.error);
       }},
      {R"({"function":"GetCurrentUser","payload":null})",
       [](const Answer& a) {
         EXPECT_FALSE(a.payload);
         EXPECT_FALSE(a.error);
       }},
      {R"({"function":"GetCurrentUser","damage":"malformed"})", [](const Answer& a) { EXPECT_FALSE(parses(*a.payload)); }},
      {R"({"function":"GetCurrentUser","damage":"empty"})",
       [](const Answer& a) { EXPECT_EQ(std::optional<std::string>(""), a.payload); }},
      {R"({"function":"GetCurrentUser","damage":"wrong_types"})",
       [](const Answer& a) { EXPECT_TRUE(a.document()["id"].is_boolean()); }},
      {R"({"function":"GetCurrentUser","damage":"huge","hugeBytes":200000})",
       [](const Answer& a) {
         EXPECT_GE(a.payload->size(), 200000u);
         EXPECT_EQ("Ada", a.document()["first_name"]);
       }},
      {R"({"function":"GetCurrentUser","damage":"non_utf8"})",
       [](const Answer& a) {
         EXPECT_FALSE(parses(*a.payload));
         EXPECT_NE(std::string::npos, a.payload->find('\xFF'));
       }},
      {R"({"function":"GetCurrentUser","delayMs":20})",
       [](const Answer& a) { EXPECT_EQ("ada@test.example", a.document()["email"]); }},
  };
  for (const ReplyFault& fault : cases) {
    SCOPED_TRACE(fault.rule);
    // Cleared before each case, so only one rule is active for each check.
    SorvakStandinClearFaults();
    ASSERT_EQ(1, SorvakStandinSetFault(fault.rule));
    fault.check(currentUser());
  }
}

// "every" fails each call, "next" fails only the first call, and a number n fails only the n-th
// call after the rule is set; here 3 fails the third of four calls.
TEST_F(FaultsTest, ARuleFiresOnEveryCallTheNextCallOrTheNthCall) {
  struct Timing {
    const char* on;
    std::vector<bool> failing;  // per call, from the first after the rule was set
  };
  const std::vector<Timing> timings = {
      {R"("every")", {true, true, true, true}},
      {R"("next")", {true, false, false, false}},
      {"3", {false, false, true, false}},
  };
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.on);
    SorvakStandinClearFaults();
    // `on` is spliced in as raw JSON, which is why the string cases carry their own quotes.
    const std::string rule = std::string(R"({"function":"GetCurrentUser","error":"down","on":)") + timing.on + "}";
    ASSERT_EQ(1, SorvakStandinSetFault(rule.c_str()));
    std::vector<bool> failing;
    for (size_t i = 0; i < timing.failing.size(); ++i) failing.push_back(currentUser().error.has_value());
    EXPECT_EQ(timing.failing, failing);
  }
}

// With a null error, FindRevision's own failure for a missing revision is dropped, and the reply
// carries neither an error nor a payload.
TEST_F(FaultsTest, ANullErrorHidesTheCoresOwnError) {
  ASSERT_EQ(1, SorvakStandinSetFault(R"({"function":"FindRevision","error":null})"));
  const Answer answer =
      take(FindRevision(view(token), view(""), view("nothing"), view(""), view(""), 100, 0, 1, 0, 1));
  EXPECT_FALSE(answer.error);
  EXPECT_FALSE(answer.payload);
}

// These are refused: malformed JSON, an unknown function, `on` of 0, an error rule for SetLogFile,
// and an unknown damage. The last check shows that no refused rule was left active.
TEST_F(FaultsTest, BadRulesAreRefused) {
  for (const char* rule : {"{", R"({"function":"NoSuchFunction"})", R"({"function":"GetCurrentUser","on":0})",
                           R"({"function":"SetLogFile","error":"x"})", R"({"function":"Upload","damage":"odd"})"}) {
    EXPECT_EQ(0, SorvakStandinSetFault(rule)) << rule;
  }
  EXPECT_FALSE(currentUser().error);
}

// Faults listed in the scenario are active from the first request; the failed Upload writes
// nothing, not even the uploads directory.
TEST_F(FaultsTest, ScenarioFaultsApplyFromTheStart) {
  json scenario = smallScenario();
  scenario["faults"] = json::array({{{"function", "Upload"}, {"error", "quota exceeded, file too large"}}});
  reset(scenario);
  initialize();
  token = signIn();
  const json payload = {{"workspaces", {{"100", 500}}},
                        {"files", json::array({{{"local_file_path", writeFile("a.prt", "a").u8string()}}})}};
  const Answer answer = upload(token, payload);
  EXPECT_EQ(std::optional<std::string>("quota exceeded, file too large"), answer.error);
  EXPECT_FALSE(answer.payload);
  EXPECT_FALSE(std::filesystem::exists(stateDirectory / "uploads"));
}

// An invalid scenario fails the reset, and each request then reports where the problem is, as a
// path such as faults[0].function.
TEST_F(FaultsTest, AnUnusableScenarioIsReportedByEveryRequest) {
  json scenario = smallScenario();
  scenario["faults"] = json::array({{{"function", "Nope"}}});
  const std::string text = scenario.dump();
  EXPECT_EQ(0, SorvakStandinReset(text.c_str(), stateDirectory.u8string().c_str()));
  const Answer answer = initialize();
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(0u, answer.error->rfind("sorvak stand-in cannot start: scenario.faults[0].function", 0)) << *answer.error;
}

}  // namespace
}  // namespace coretest
