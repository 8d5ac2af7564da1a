// creo-host as a user runs it: the real executable in a child process, starting the test
// plug-in from a registration file and playing a scenario.
#include "OutputOrder.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace creohost {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// The host executable's file name; run() looks for it in binFolder().
constexpr char kHost[] = "creo-host.exe";
#else
constexpr char kHost[] = "creo-host";
#endif

// bin/: creo-host, the test plug-in and host-test/ with the registration files and scenarios.
fs::path binFolder() {
  // The folder of the running test executable; creo-host and host-test/ are looked for beside it.
  return executablePath().parent_path();
}

fs::path testFile(const std::string& name) {
  return binFolder() / "host-test" / name;
}

// What run() returns. exitCode and crashed come from the child result, and text is the child's
// whole captured output.
struct Output {
  long exitCode = -1;
  bool crashed = false;
  std::string text;
};

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');  // parameterised names hold a '/'

    // Each test's folder holds the process id and the test name, so runs in different processes
    // never share one. The folder is removed first in case it remains from an earlier run.
    folder_ = fs::temp_directory_path() / ("creo-host-e2e-" + std::to_string(processId()) + "-" + test);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The error_code overload keeps a folder that cannot be removed from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Binary mode writes the scenario bytes unchanged, with no newline translation on Windows.
  fs::path writeScenario(const std::string& name, const std::string& json) {
    const fs::path file = folder_ / name;
    std::ofstream(file, std::ios::binary) << json;
    return file;
  }

  // The test plug-in's sign-in road, with the test plug-in asked for `flaw`.
  fs::path signInWithFlaw(const std::string& flaw) {
    std::ifstream in(testFile("test-plugin-sign-in.json"), std::ios::binary);
    std::ostringstream scenario;
    scenario << in.rdbuf();
    std::string flawed = scenario.str();
    // Inserts the environment member right after the first '{', so it becomes the first member of
    // the top object. The trailing comma requires the object to have further members. For example,
    // flaw keep-dialog-on-failure gives {"environment": {"CREO_HOST_TEST_PLUGIN_FLAW":
    // "keep-dialog-on-failure"}, ...}. The file is named after the flaw.
    flawed.insert(flawed.find('{') + 1, R"("environment": {"CREO_HOST_TEST_PLUGIN_FLAW": ")" + flaw + "\"},");
    return writeScenario(flaw + ".json", flawed);
  }

  // The executable goes first, and --workdir with the test's work folder goes last, after the
  // caller's arguments. The output is captured to output.txt and read back whole.
  Output run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), pathToUtf8(binFolder() / kHost));
    arguments.insert(arguments.end(), {"--workdir", pathToUtf8(folder_ / "work")});
    const fs::path captured = folder_ / "output.txt";
    const ChildResult child = runChild(arguments, captured);
    EXPECT_TRUE(child.started) << child.description;
    std::ifstream in(captured, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Output{child.exitCode, child.crashed, text.str()};
  }

  fs::path folder_;
};

// The address is expected unmasked because client_id and state are not token-like names for
// maskTokens.
TEST_F(HostRun, TestPluginSignInRoad) {
  const Output out = run({pathToUtf8(testFile("protk.dat")), pathToUtf8(testFile("test-plugin-sign-in.json"))});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_TRUE(inOrder(out.text, {
                                    "creo-host: starting \"creo-host-test\" (host-test-plugin.dll)",
                                    "[test-plugin] started",
                                    "creo-host: user_initialize_plus returned 0",
                                    "[press] pelorinRibbonButton",
                                    "[dialog] Start displayed",
                                    "Dialog Start \"Sign in to Pelorin\"",
                                    "LoginButton: [Sign In]",
                                    "[user] press LoginButton in Start",
                                    "[browser] window 1, size 50: "
                                    "https://signin.example.test/authorize?client_id=creo-host-test&state=4711",
                                    "[test-plugin] stopped",
                                    "creo-host: user_terminate_plus called",
                                    "creo-host: run passed",
                                }));
  EXPECT_EQ(out.text.find("[problem]"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("[left behind]"), std::string::npos) << out.text;
}

// Without a session window the plug-in finds no current window, as the ExpectationNotMet case
// shows, so one extra window is asked for. The core setting makes the plug-in take its address
// from the service core. That is why the address is matched only by its "http" start and a
// "state=" part.
TEST_F(HostRun, BrowserVisitCompletesTheCoreSignIn) {
  const Output out = run({pathToUtf8(testFile("protk.dat")), pathToUtf8(writeScenario("core.json", R"({
    "environment": {"CREO_HOST_TEST_PLUGIN_SIGN_IN": "core"},
    "session": {"extraWindows": 1},
    "user": [{"dialog": "Start", "action": "press", "component": "LoginButton"}],
    "steps": [{"press": "pelorinRibbonButton"}, {"expect": "serviceCall:LocalAuthFlowAuthorize"}]})"))});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_TRUE(inOrder(out.text, {"[user] press LoginButton in Start", "[browser] window 1, size 50: http", "state=",
                                 "[service] the browser visit completed the sign-in", "[service calls]",
                                 "LocalAuthFlowAuthorize()", "creo-host: run passed"}));
}

// A run that must fail. The expected exit code is 2 where the registration or scenario cannot be
// used (NoExecFile, DllNotThere, BadScenario) and 1 where the run played and failed. The listed
// texts must appear in order.
struct FailingRun {
  const char* what;
  const char* registration;  // in host-test/
  const char* scenario;      // written into the test's folder; empty: none
  long exitCode;
  std::vector<std::string> texts;  // in order
};

// Lets gtest print a failing parameter as its name instead of its bytes.
void PrintTo(const FailingRun& run, std::ostream* out) {
  *out << run.what;
}

class HostRunFails : public HostRun, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(HostRunFails, WithAClearMessageAndExitCode) {
  const FailingRun& c = GetParam();
  std::vector<std::string> arguments = {pathToUtf8(testFile(c.registration))};
  // An empty scenario text means no scenario argument, so the host gets only the registration
  // file.
  if (*c.scenario != '\0') {
    arguments.push_back(pathToUtf8(writeScenario("scenario.json", c.scenario)));
  }
  const Output out = run(arguments);
  EXPECT_FALSE(out.crashed) << out.text;
  EXPECT_EQ(out.exitCode, c.exitCode) << out.text;
  EXPECT_TRUE(inOrder(out.text, c.texts));
}

// The last argument names each instance after its what field, for example
// Cases/HostRunFails.WithAClearMessageAndExitCode/NoExecFile.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostRunFails,
    ::testing::Values(
        FailingRun{"NoExecFile", "missing-exec-file.dat", "", 2, {"missing-exec-file.dat: missing field \"exec_file\""}},
        FailingRun{"DllNotThere",
                   "missing-dll.dat",
                   "",
                   2,
                   {"creo-host: cannot load ", "no-such-plugin.dll: Win32 error 126"}},
        FailingRun{"UserNeverSignsIn",
                   "protk.dat",
                   R"({"session": {"extraWindows": 1}, "steps": [{"press": "pelorinRibbonButton"}]})",
                   1,
                   {"[dialog] Start displayed", "[failure] unscripted activation in Start",
                    "[test-plugin] stopped", "[problem] unscripted activation in Start", "run FAILED"}},
        FailingRun{"ExpectationNotMet",
                   "protk.dat",
                   R"({"user": [{"dialog": "Start", "action": "press", "component": "LoginButton"}],
                       "steps": [{"press": "pelorinRibbonButton"}, {"expect": "navigated"}]})",
                   1,
                   {"[test-plugin] no current window", "[step failed] step 2: expected navigated", "run FAILED"}},
        FailingRun{"ScriptedButtonMissing",
                   "protk.dat",
                   R"({"session": {"extraWindows": 1},
                       "user": [{"dialog": "Start", "action": "press", "component": "SignOutButton"}],
                       "steps": [{"press": "pelorinRibbonButton"}]})",
                   1,
                   {"[failure] action impossible in Start.SignOutButton", "run FAILED"}},
        FailingRun{"UnknownCommand",
                   "protk.dat",
                   R"({"steps": [{"press": "noSuchCommand"}]})",
                   1,
                   {"[step failed] step 1: no command \"noSuchCommand\"", "run FAILED"}},
        FailingRun{"ToolkitObjectKept",
                   "protk.dat",
                   R"({"session": {"extraWindows": 1},
                       "environment": {"CREO_HOST_TEST_PLUGIN_FLAW": "keep-toolkit-object"},
                       "user": [{"dialog": "Start", "action": "press", "component": "LoginButton"}],
                       "steps": [{"press": "pelorinRibbonButton"}]})",
                   1,
                   {"[left behind] toolkit objects alive: ", "run FAILED"}},
        FailingRun{"BadScenario",
                   "protk.dat",
                   R"({"steps": [{"waitFor": "uploaded"}]})",
                   2,
                   {"scenario.json: steps[0].waitFor: unknown condition \"uploaded\""}}),
    [](const ::testing::TestParamInfo<FailingRun>& info) { return std::string(info.param.what); });

// The plug-in log is printed after termination, so its lines are expected after
// "user_terminate_plus called".
TEST_F(HostRun, PelorinStartsAndStops) {
  const Output out = run({pathToUtf8(testFile("pelorin.dat")), pathToUtf8(testFile("pelorin-start.json"))});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_TRUE(inOrder(out.text, {"creo-host: starting \"pelorin-creo\" (pelorin-creo.dll)",
                                 "creo-host: user_initialize_plus returned 0", "creo-host: user_terminate_plus called",
                                 "[plug-in log]", "Pelorin integration initialization complete.",
                                 "Integration termination started.", "creo-host: run passed"}));
}

// The designer's roads through pelorin-creo (bin/pelorin-creo.dll, the stand-in core beside it):
// creo-host checks each scenario's own steps; here also how the road ended as the designer saw
// it, that the stop entry ran, and that nothing went wrong on the way.
struct Road {
  const char* scenario;      // in host-test/
  const char* registration;  // in host-test/
  std::vector<std::string> end;  // in order, in the printed run
};

void PrintTo(const Road& road, std::ostream* out) {
  *out << road.scenario;
}

// The upload roads are played by pelorin_upload_road_tests (PelorinUploadRoadTest.cpp), which
// also check what reached the service.
const char* const kUploadRoadScenarios[] = {
    "pelorin-upload.json",
    "pelorin-upload-another-workspace.json",
    "pelorin-upload-disguised-address.json",
    "pelorin-upload-press-during-selection.json",
    "pelorin-upload-refused-file.json",
    "pelorin-upload-retry.json",
    "pelorin-upload-session-expired.json",
    "pelorin-upload-unsupported.json",
    "pelorin-upload-windchill.json",
    "pelorin-upload-workspace-gone.json",
};

// What every failed sign-in ends with: the next press shows SignInFailed, whose button leads back
// to Start, which the designer closes.
std::vector<std::string> failedSignInEnd(const std::string& logged) {
  // logged is the plug-in's own log line for the way the sign-in failed. The expected order puts
  // it between "Login initiated." and the retry line.
  return {"[press] pelorinRibbonButton", "[dialog] SignInFailed displayed",
          "ErrorMessageLabel: We couldn't sign you in. Please try again.",
          "[user] press BackToSignInButton in SignInFailed", "[dialog] Start displayed", "[user] close Start",
          "[plug-in log]", "Login initiated.", logged, "User requested retry from SignInFailedDialog.",
          "Displaying start sign-in dialog."};
}

// Only the start of the sign-in address is compared; the rest of its query is not checked.
const char kSignInPage[] = "[browser] window 1, size 50: https://login.pelorin.example/?response_type=code";

// Each road becomes one PelorinRoad instance, named from its scenario file. A new entry therefore
// needs a scenario in host-test/ named pelorin-<name>.json.
const Road kRoads[] = {
    {"pelorin-sign-in.json",
     "pelorin.dat",
     {"[dialog] Loading displayed", "[dialog] Start displayed", "[user] press LoginButton in Start", kSignInPage,
      "[service] the browser visit completed the sign-in", "[press] pelorinRibbonButton",
      "[dialog] GenericError displayed", "ErrorMessageLabel: No supported model is currently open.",
      "[user] close GenericError", "[plug-in log]", "Loading worker completed.", "Login completed.",
      "User already authenticated. Opening upload dialog.",
      "Model preparation failed; upload dialog will not be shown."}},
    {"pelorin-ribbon.json",
     "pelorin.dat",
     {"[dialog] Loading displayed", "[dialog] Start displayed", "[user] press LoginButton in Start", kSignInPage,
      "[service] the browser visit completed the sign-in", "[press] pelorinRibbonButton",
      "[dialog] GenericError displayed", "[user] close GenericError", "[plug-in log]", "Login completed.",
      "User already authenticated. Opening upload dialog.", "Generic error dialog closed."}},
    {"pelorin-sign-in-refused.json", "pelorin.dat",
     failedSignInEnd("Error during authentication completion: LocalAuthFlowComplete failed: request failed: "
                     "received non-200 status code: 403: Forbidden")},
    {"pelorin-sign-in-timeout.json", "pelorin.dat",
     failedSignInEnd("Error during authentication completion: LocalAuthFlowComplete failed: sign-in timed out "
                     "after 1 minute(s)")},
    {"pelorin-sign-in-no-tokens.json", "pelorin.dat",
     failedSignInEnd("Error during authentication completion: Failed to parse local auth tokens: Missing "
                     "access_token in response")},
    {"pelorin-empty-authorization.json",
     "pelorin.dat",
     {"[user] press LoginButton in Start", "[press] pelorinRibbonButton", "[dialog] SignInFailed displayed",
      "ErrorMessageLabel: We couldn't sign you in. Please try again.", "[user] close SignInFailed",
      "[plug-in log]", "Authorization URL was empty; aborting sign-in flow."}},
    {"pelorin-no-core.json",
     "pelorin-no-core.dat",
     {"[user] press LoginButton in Start", "[press] pelorinRibbonButton", "[dialog] SignInFailed displayed",
      "[user] close SignInFailed", "[plug-in log]",
      "Error detected in ContinueAction::OnActivate: Failed to load Sorvak library at "}},
    {"pelorin-sign-out.json",
     "pelorin.dat",
     {"[user] press LoginButton in Start", kSignInPage, "[press] pelorinRibbonButton",
      "[dialog] GenericError displayed", "[user] press SignOutButton in GenericError",
      "[browser] window 1, size 50: https://login.pelorin.example/v2/logout?", "[press] pelorinRibbonButton",
      "[dialog] Start displayed", "[user] close Start", "[plug-in log]", "User signed out.",
      "Sign-in attempt was superseded; its tokens were discarded.",
      "User not authenticated. Opening login flow."}},
    // A second press while the road's dialog is up opens nothing; the one road goes on.
    {"pelorin-press-during-loading.json",
     "pelorin.dat",
     {"[dialog] Loading displayed", "[user] press the ribbon button pelorinRibbonButton while Loading is up",
      "[dialog] Start displayed", "[user] press LoginButton in Start", kSignInPage,
      "[service] the browser visit completed the sign-in", "[plug-in log]", "Pelorin integration command invoked.",
      "Initializing loading dialog UI.", "Pelorin integration command invoked.",
      "A Pelorin workflow is already in progress; the command opens nothing.", "Loading dialog closed.",
      "Login dialog opened.", "Login completed."}},
    {"pelorin-press-during-sign-in.json",
     "pelorin.dat",
     {"[dialog] Start displayed", "[user] press the ribbon button pelorinRibbonButton while Start is up",
      "[user] press LoginButton in Start", kSignInPage, "[service] the browser visit completed the sign-in",
      "[plug-in log]", "Displaying start sign-in dialog.", "Pelorin integration command invoked.",
      "A Pelorin workflow is already in progress; the command opens nothing.", "Login initiated.",
      "Login completed."}},
};

class PelorinRoad : public HostRun, public ::testing::WithParamInterface<Road> {};

// Besides the road's own end, every road must show the plug-in's termination before "run passed".
// It must also print none of the trouble markers, including sanitizer reports, even when the exit
// code is 0.
TEST_P(PelorinRoad, EndsAsItsScenarioSays) {
  const Road& road = GetParam();
  const Output out = run({pathToUtf8(testFile(road.registration)), pathToUtf8(testFile(road.scenario))});
  EXPECT_FALSE(out.crashed) << out.text;
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_TRUE(inOrder(out.text, road.end));
  EXPECT_TRUE(inOrder(out.text, {"creo-host: user_terminate_plus called", "[plug-in log]",
                                 "Pelorin integration terminated.", "creo-host: run passed"}));
  for (const char* trouble : {"[problem]", "[left behind]", "[step failed]", "[failure]", "[escaped into Creo]",
                              "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error:"}) {
    EXPECT_EQ(out.text.find(trouble), std::string::npos) << trouble << "\n" << out.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, PelorinRoad, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) {
                           // "pelorin-sign-in.json" -> "sign_in"
                           std::string name = info.param.scenario;
                           // Drops the 8-character "pelorin-" prefix and the 5-character ".json"
                           // suffix. "pelorin-sign-in-refused.json" (28 characters) gives
                           // substr(8, 15) = "sign-in-refused", whose '-' then become '_' because
                           // gtest parameter names allow only letters, digits and '_'.
                           name = name.substr(8, name.size() - 8 - 5);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Every scenario of pelorin-creo is played by a road test; pelorin-start.json by
// HostRun.PelorinStartsAndStops.
TEST(PelorinScenarios, EachIsPlayedByARoadTest) {
  std::set<std::string> played = {"pelorin-start.json"};
  for (const Road& road : kRoads) {
    played.insert(road.scenario);
  }
  played.insert(std::begin(kUploadRoadScenarios), std::end(kUploadRoadScenarios));
  std::vector<std::string> unplayed;
  // testFile("") is host-test/ itself. Only files named pelorin-*.json count, so a new scenario
  // there fails this test until a road or the upload list names it.
  for (const auto& entry : fs::directory_iterator(testFile(""))) {
    const std::string name = pathToUtf8(entry.path().filename());
    if (name.rfind("pelorin-", 0) == 0 && entry.path().extension() == ".json" && played.count(name) == 0) {
      unplayed.push_back(name);
    }
  }
  EXPECT_TRUE(unplayed.empty()) << ::testing::PrintToString(unplayed);
  // The reverse check: every named scenario must exist as a file, so no entry can point at a file
  // that is not there.
  for (const std::string& name : played) {
    EXPECT_TRUE(fs::is_regular_file(testFile(name))) << name;
  }
}

// Neither --torture-every nor --fail-kind is passed. The expected line shows every toolkit call
// from the first press on is failed in turn, with pfcXToolkitGeneralError.
TEST_F(HostRun, TortureOverTheTestPluginPressIsClean) {
  const Output out = run({pathToUtf8(testFile("protk.dat")), pathToUtf8(testFile("test-plugin-sign-in.json")),
                          "--torture"});
  EXPECT_EQ(out.exitCode, 0) << out.text;
  EXPECT_TRUE(inOrder(out.text, {"toolkit calls from the first press on; failing each with pfcXToolkitGeneralError",
                                 "torture: call 1/", ": clean; call 1 ", "runs clean; torture passed"}));
  EXPECT_EQ(out.text.find("DIRTY"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("CRASHED"), std::string::npos) << out.text;
}

// The flaw leaves Start and its listeners behind when a showing call fails. At least one child is
// expected to report DIRTY, and the parent prints that child's output indented, including the
// left-behind dialog. The torture then exits 1, and no child may crash.
TEST_F(HostRun, TortureFindsADialogLeftAfterAFault) {
  const Output out = run({pathToUtf8(testFile("protk.dat")), pathToUtf8(signInWithFlaw("keep-dialog-on-failure")),
                          "--torture"});
  EXPECT_EQ(out.exitCode, 1) << out.text;
  EXPECT_TRUE(inOrder(out.text, {": DIRTY; call ", "[left behind] dialog left: Start", "torture FAILED"}));
  EXPECT_EQ(out.text.find("CRASHED"), std::string::npos) << out.text;
}

// The test plug-in's start fails quietly (no line in its log): a start-entry run reports it dirty.
TEST_F(HostRun, AStartRunWithoutAnErrorLineIsDirty) {
  // A single run as a torture child gets it. Failing start call 2 (the ribbon file load in
  // initializePlugin) makes the start return 1, and the quiet-start-failure flaw keeps the ERROR
  // line out of the log.
  const Output out = run({pathToUtf8(testFile("protk.dat")), pathToUtf8(signInWithFlaw("quiet-start-failure")),
                          "--fail-start-call", "2"});
  // Exit code 10 comes with the "dirty" result line that a torture parent reads.
  EXPECT_EQ(out.exitCode, 10) << out.text;
  EXPECT_TRUE(inOrder(out.text, {"creo-host: user_initialize_plus returned 1",
                                 "creo-host: toolkit calls of the start entry: 2",
                                 "[start check] no ERROR line in the plug-in log",
                                 "creo-host: torture run result: dirty; start call 2 "
                                 "pfcSession::RibbonDefinitionfileLoad (toolkitribbonui.rbn)"}))
      << out.text;
  // The run must stop before any press, and the start check must not report a UI command left
  // behind.
  EXPECT_EQ(out.text.find("[start check] UI command left"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("[press]"), std::string::npos) << out.text;
}

}  // namespace
}  // namespace creohost
