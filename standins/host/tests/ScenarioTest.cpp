// The scenario format, the command line and the address masking of creo-host.
#include "HostScenario.h"
#include "Options.h"
#include "Platform.h"
#include "Transcript.h"

#include <gtest/gtest.h>

namespace creohost {
namespace {

namespace fs = std::filesystem;

TEST(HostScenario, ReadsSetupAndSteps) {
  // Relative file references in the scenario resolve against this folder, so "core.json" becomes
  // base / "core.json".
  const fs::path base = fs::absolute("scenarios");
  const HostScenario s = parseHostScenario(R"({
    "description": "sign in",
    "session": {"extraWindows": 1},
    "user": [{"dialog": "Start", "action": "press", "component": "LoginButton"}],
    "service": "core.json",
    "serviceState": "state",
    "properties": {"pelorin_creo_log_level": "DEBUG", "a": "b"},
    "environment": {"PELORIN_CREO_LOG_LEVEL": "DEBUG"},
    "printLog": true,
    "steps": [
      {"press": "pelorinRibbonButton"},
      {"wait": 20},
      {"waitFor": "serviceCall:Upload", "timeoutMs": 900},
      {"waitFor": "noDialog"},
      {"expect": "shown:Start"},
      {"expectNot": "navigatedTo:logout"},
      {"user": [{"dialog": "Start", "action": "close"}]},
      {"print": "service"},
      {"note": "done"},
      {"open": "drawing"}
    ]})",
                                           base);
  ASSERT_TRUE(s.session && s.user && s.serviceFile && s.serviceState && s.properties);
  // An inline session object is stored re-serialised compactly, with no spaces.
  EXPECT_EQ(*s.session, R"({"extraWindows":1})");
  EXPECT_EQ(*s.serviceFile, base / "core.json");
  EXPECT_FALSE(s.serviceInline);
  // The properties object becomes key=value lines sorted by key, each ending in a newline: "a"
  // comes first although it is written second.
  EXPECT_EQ(*s.properties, "a=b\npelorin_creo_log_level=DEBUG\n");
  // environment is kept as a vector of name/value pairs.
  ASSERT_EQ(s.environment.size(), 1u);
  EXPECT_EQ(s.environment[0].first, "PELORIN_CREO_LOG_LEVEL");
  EXPECT_TRUE(s.printLog);

  // ms is 0 for every step kind that carries no duration.
  struct Expected {
    Step::Kind kind;
    const char* text;
    long ms;
  };
  // A waitFor without timeoutMs gets kDefaultWaitTimeoutMs. A user step keeps its array as compact
  // text with keys sorted, so "action" comes before "dialog".
  const Expected expected[] = {
      {Step::Kind::Press, "pelorinRibbonButton", 0},
      {Step::Kind::Wait, "", 20},
      {Step::Kind::WaitFor, "serviceCall:Upload", 900},
      {Step::Kind::WaitFor, "noDialog", kDefaultWaitTimeoutMs},
      {Step::Kind::Expect, "shown:Start", 0},
      {Step::Kind::ExpectNot, "navigatedTo:logout", 0},
      {Step::Kind::User, R"([{"action":"close","dialog":"Start"}])", 0},
      {Step::Kind::Print, "service", 0},
      {Step::Kind::Note, "done", 0},
      {Step::Kind::Open, "drawing", 0},
  };
  // ASSERT stops the test before the loop could index past either array when the counts differ.
  // The streamed i labels each failure with its step index.
  ASSERT_EQ(s.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    EXPECT_EQ(s.steps[i].kind, expected[i].kind) << i;
    EXPECT_EQ(s.steps[i].text, expected[i].text) << i;
    EXPECT_EQ(s.steps[i].milliseconds, expected[i].ms) << i;
  }
}

TEST(HostScenario, InlineServiceScenarioIsKeptAsText) {
  // An object given as "service" stays inline as compact text and leaves serviceFile empty. An
  // empty base is enough here because nothing is resolved.
  const HostScenario s = parseHostScenario(R"({"service": {"signIn": {"mode": "immediate"}}})", fs::path());
  ASSERT_TRUE(s.serviceInline);
  EXPECT_EQ(*s.serviceInline, R"({"signIn":{"mode":"immediate"}})");
  EXPECT_FALSE(s.serviceFile);
}

TEST(HostScenario, ServiceOverridesReplaceMembersOfTheCoreScenario) {
  // This relies on a host-test folder beside the test executable that holds the worlds files.
  const fs::path folder = executablePath().parent_path() / "host-test";
  const HostScenario s = parseHostScenario(
      R"({"service": "worlds/harrow-service.json",
          "serviceOverrides": {"faults": [{"function": "Upload", "on": "next", "error": "boom"}]}})",
      folder);
  // With serviceOverrides, the referenced file is read and the overrides are merged into it, so
  // the result is inline text rather than a path. The merged "faults" array shows its keys sorted,
  // with "error" first.
  ASSERT_TRUE(s.serviceInline);
  EXPECT_FALSE(s.serviceFile);
  const std::string& core = *s.serviceInline;
  EXPECT_NE(core.find("\"Harrow Instruments\""), std::string::npos);
  EXPECT_NE(core.find("\"faults\":[{\"error\":\"boom\""), std::string::npos);
  // Overrides without a "service" to apply them to raise ScenarioError.
  EXPECT_THROW(parseHostScenario(R"({"serviceOverrides": {}})", folder), ScenarioError);
}

TEST(HostScenario, SessionFileIsReadBesideTheScenario) {
  const fs::path folder = executablePath().parent_path() / "host-test";
  // A session path is resolved against the folder and its file content is stored as text. A
  // missing file throws ScenarioError, and sessionOverrides replace the named member of the loaded
  // object.
  const HostScenario s = parseHostScenario(R"({"session": "worlds/harrow-session.json"})", folder);
  ASSERT_TRUE(s.session);
  EXPECT_NE(s.session->find("\"currentModel\""), std::string::npos);
  EXPECT_THROW(parseHostScenario(R"({"session": "worlds/none.json"})", folder), ScenarioError);
  const HostScenario changed = parseHostScenario(
      R"({"session": "worlds/harrow-session.json", "sessionOverrides": {"currentModel": "gear"}})", folder);
  EXPECT_NE(changed.session->find("\"currentModel\":\"gear\""), std::string::npos);
}

TEST(HostScenario, ShippedExamplesAreValid) {
  const fs::path folder = executablePath().parent_path() / "host-test";
  int examples = 0;
  // Every .json file in host-test must load through readHostScenario. The counter keeps a folder
  // with no examples from passing without checking anything.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") {
      continue;
    }
    ++examples;
    EXPECT_NO_THROW(readHostScenario(entry.path())) << pathToUtf8(entry.path());
  }
  EXPECT_GT(examples, 0) << "no example scenario beside the tests";
}

struct BadScenario {
  const char* json;
  const char* message;
};

class BadHostScenario : public ::testing::TestWithParam<BadScenario> {};

TEST_P(BadHostScenario, SaysWhatIsWrong) {
  try {
    parseHostScenario(GetParam().json, fs::path());
    FAIL() << "accepted";
  } catch (const ScenarioError& error) {
    // Only the leading part of the message is compared, so whatever detail the JSON parser appends
    // after "not valid JSON: " may vary.
    EXPECT_EQ(std::string(error.what()).substr(0, std::string(GetParam().message).size()), GetParam().message);
  }
}

// Messages name the offending location as a JSON path such as steps[0].wait. A step must hold
// exactly one action key, timeoutMs is allowed only beside waitFor, and wait must be a
// non-negative integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHostScenario,
    ::testing::Values(
        BadScenario{"{", "not valid JSON: "},
        BadScenario{"[]", "the scenario must be a JSON object"},
        BadScenario{R"({"stpes": []})", "unknown key \"stpes\""},
        BadScenario{R"({"user": {}})", "user: must be an array of scripted actions"},
        BadScenario{R"({"session": 3})", "session: must be an object (the session's world) or the path of its file"},
        BadScenario{R"({"service": 3})", "service: must be an object (the core's scenario) or the path of its file"},
        BadScenario{R"({"properties": {"a": 1}})", "properties.a: must be a text"},
        BadScenario{R"({"environment": {"A": true}})", "environment.A: must be a text"},
        BadScenario{R"({"steps": [{}]})", "steps[0]: names no action"},
        BadScenario{R"({"steps": ["press"]})", "steps[0]: must be an object"},
        BadScenario{R"({"steps": [{"press": "a", "wait": 1}]})", "steps[0]: holds both \"press\" and \"wait\""},
        BadScenario{R"({"steps": [{"press": "a"}, {"klick": "b"}]})", "steps[1]: unknown key \"klick\""},
        BadScenario{R"({"steps": [{"wait": -1}]})", "steps[0].wait: must be a whole number of milliseconds"},
        BadScenario{R"({"steps": [{"wait": 1.5}]})", "steps[0].wait: must be a whole number of milliseconds"},
        BadScenario{R"({"steps": [{"press": "a", "timeoutMs": 5}]})",
                    "steps[0]: \"timeoutMs\" belongs to \"waitFor\" only"},
        BadScenario{R"({"steps": [{"waitFor": "uploaded"}]})", "steps[0].waitFor: unknown condition \"uploaded\""},
        BadScenario{R"({"steps": [{"expect": "shown:"}]})", "steps[0].expect: unknown condition \"shown:\""},
        BadScenario{R"({"steps": [{"expectNot": "noDialog:x"}]})",
                    "steps[0].expectNot: unknown condition \"noDialog:x\""},
        BadScenario{R"({"steps": [{"print": "everything"}]})",
                    "steps[0].print: prints \"log\", \"service\", \"calls\" or \"dialogs\", not \"everything\""}));

struct MaskCase {
  const char* url;
  const char* shown;
};

class MaskTokens : public ::testing::TestWithParam<MaskCase> {};

// maskTokens replaces only the values of token-bearing keys, in both the query and the fragment,
// and matches keys regardless of case (Refresh_Token). Keys such as state, client_id and
// revisionId stay visible, and a bare "token" with no "=" is left as is.
TEST_P(MaskTokens, HidesTokenValuesOnly) {
  EXPECT_EQ(maskTokens(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskTokens,
    ::testing::Values(
        MaskCase{"https://a.test/signin?client_id=c1&state=s2", "https://a.test/signin?client_id=c1&state=s2"},
        MaskCase{"https://a.test/x?access_token=abc&b=1", "https://a.test/x?access_token=***&b=1"},
        MaskCase{"https://a.test/x?b=1&Refresh_Token=abc", "https://a.test/x?b=1&Refresh_Token=***"},
        MaskCase{"https://a.test/cb#id_token=abc&state=1", "https://a.test/cb#id_token=***&state=1"},
        MaskCase{"https://a.test/cb?code=xyz&state=1#token=t", "https://a.test/cb?code=***&state=1#token=***"},
        MaskCase{"https://a.test/workspace/5?revisionId=9", "https://a.test/workspace/5?revisionId=9"},
        MaskCase{"https://a.test/plain", "https://a.test/plain"},
        MaskCase{"https://a.test/x?token", "https://a.test/x?token"}));

struct BadOptions {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(HostOptions, RejectsBadCommandLines) {
  // The four fault modes exclude each other, and every pairing reports this same message.
  const char* const kExclusive = "--torture, --fail-call, --fail-core-call and --fail-start-call exclude each other";
  const BadOptions cases[] = {
      {{}, "no registration file given"},
      {{"a.dat", "b.json", "c"}, "too many arguments: c"},
      {{"a.dat", "--workdir"}, "--workdir needs a value"},
      {{"a.dat", "--fail-call", "0"}, "--fail-call takes a number from 1 on, not \"0\""},
      {{"a.dat", "--jobs", "0"}, "--jobs takes a number from 1 on, not \"0\""},
      {{"a.dat", "--torture-every", "-2"}, "--torture-every takes a number from 1 on, not \"-2\""},
      {{"a.dat", "--fail-call", "x1"}, "--fail-call takes a number from 1 on, not \"x1\""},
      {{"a.dat", "--fail-core-call", "0"}, "--fail-core-call takes a number from 1 on, not \"0\""},
      {{"a.dat", "--fail-start-call", "-1"}, "--fail-start-call takes a number from 1 on, not \"-1\""},
      {{"a.dat", "--fail-start-call"}, "--fail-start-call needs a value"},
      {{"a.dat", "--torture", "--fail-call", "2"}, kExclusive},
      {{"a.dat", "--torture", "--fail-core-call", "2"}, kExclusive},
      {{"a.dat", "--fail-call", "1", "--fail-start-call", "2"}, kExclusive},
      {{"a.dat", "--fail-core-call", "1", "--fail-start-call", "1"}, kExclusive},
      {{"a.dat", "--verbose"}, "unknown option --verbose"},
  };
  // ADD_FAILURE rather than FAIL lets the loop go on through the remaining cases after one is
  // accepted. The message identifies which case was accepted.
  for (const BadOptions& c : cases) {
    try {
      // The arguments exclude the program name: the first positional is the registration file, the
      // second the scenario, and a third is rejected.
      parseOptions(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(HostOptions, TortureChildRunsTheSameScenario) {
  const HostOptions options =
      parseOptions({"protk.dat", "s.json", "--torture", "--fail-kind", "processor", "--workdir", "w", "--print-log"});
  EXPECT_TRUE(options.torture);
  EXPECT_EQ(options.failKind, "processor");
  // rerunArguments drops --torture and --fail-kind with its value, and keeps the positional
  // arguments and the other options in their order, so each child reruns the same scenario.
  EXPECT_EQ(rerunArguments(options), (std::vector<std::string>{"protk.dat", "s.json", "--workdir", "w", "--print-log"}));
}

TEST(HostOptions, TakesOneTortureRunOfEachPass) {
  struct Run {
    std::vector<std::string> arguments;
    // toolkit, core and start correspond to failCall, failCoreCall and failStartCall.
    std::uint64_t toolkit, core, start;
  };
  const Run runs[] = {
      {{"p.dat", "s.json", "--fail-call", "7"}, 7, 0, 0},
      {{"p.dat", "s.json", "--fail-core-call", "12"}, 0, 12, 0},
      {{"p.dat", "s.json", "--fail-start-call", "3", "--fail-kind", "runtime"}, 0, 0, 3},
  };
  for (const Run& run : runs) {
    const HostOptions options = parseOptions(run.arguments);
    // Each --fail-* option sets only its own counter and leaves the other two at 0.
    EXPECT_EQ(options.failCall, run.toolkit);
    EXPECT_EQ(options.failCoreCall, run.core);
    EXPECT_EQ(options.failStartCall, run.start);
    EXPECT_TRUE(tortureRun(options));
    // A child's own fault is never passed on to the runs it would make.
    EXPECT_EQ(rerunArguments(options), (std::vector<std::string>{"p.dat", "s.json"}));
  }
  // --torture on its own does not count as a torture run.
  EXPECT_FALSE(tortureRun(parseOptions({"p.dat", "--torture"})));
}

}  // namespace
}  // namespace creohost
