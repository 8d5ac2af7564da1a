// What the client asks of the core, in which order, what it logs, and how it judges replies.

#include <nubrix/NubrixClient.h>

#include "support/Failures.h"
#include "support/ScriptedBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using nubrix::NubrixClient;
using nubrix::NubrixException;
using nubrix_test::RecordingLogger;
using nubrix_test::nubrixFailureOf;
using nubrix_test::ScriptedBridge;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected first on every bridge: the client registers itself with this call before its first
// operation, so each expected call list below starts with it.
constexpr const char* kRegistration = "AddServiceInfo(\"nubrix\", \"1.0.0\")";
// Logged once when a client is built, so every full-log expectation begins with this line before
// any operation's own line.
constexpr const char* kConstructed = "debug: [nubrix] NubrixClient initialized (nubrix 1.0.0)";

using ClientWorld = nubrix_test::ScriptedClient;

// One row per client operation. The success test scripts `successPayload` as the reply to
// `function`, runs `call`, and compares the bridge's recorded text with `expectedCall` and the log
// with `debugText`.
struct OperationCase {
  const char* label;
  const char* function;  // the C function reached
  // Kept as a callable so rows can pass different argument lists. For example,
  // getWorkspaceUser("t", 7, -3) must reach the core as GetWorkspaceUser("t", 7, "-3"), with its
  // last number sent as text.
  std::function<void(NubrixClient&)> call;
  const char* expectedCall;
  const char* debugText;
  // Gives operations that parse their reply something readable in the success test. It is "" where
  // the operation's result is plain text or not read.
  const char* successPayload;
  // Set to false only for the debug, region and log-file setters. Their rows are skipped by the
  // error test, so no core error is checked for them.
  bool failsOnError;
};

// The rows live in a function-local static, built on first use and shared by both looping tests.
const std::vector<OperationCase>& operationCases() {
  // Argument order differs between client and core. findRevision("t", 5, "u", "v", "r", "", false,
  // true, false, true) is expected as FindRevision("t", "", "u", "v", "r", 5, 0, 1, 0, 1): the
  // empty text moves to second place, the number to sixth, and the flags become 0 and 1.
  static const std::vector<OperationCase> cases = {
      {"authorize", "LocalAuthFlowAuthorize", [](NubrixClient& c) { c.localAuthFlowAuthorize(); },
       "LocalAuthFlowAuthorize()", "Calling LocalAuthFlowAuthorize", "https://login", true},
      {"authorizeWithTimeout", "LocalAuthFlowAuthorizeWithTimeout",
       [](NubrixClient& c) { c.localAuthFlowAuthorizeWithTimeout(-1); }, "LocalAuthFlowAuthorizeWithTimeout(-1)",
       "Calling LocalAuthFlowAuthorizeWithTimeout", "https://login", true},
      {"complete", "LocalAuthFlowComplete", [](NubrixClient& c) { c.localAuthFlowComplete(); },
       "LocalAuthFlowComplete()", "Calling LocalAuthFlowComplete", R"({"access_token":"a"})", true},
      {"generateAccessToken", "LocalAuthFlowGenerateAccessToken",
       [](NubrixClient& c) { c.localAuthFlowGenerateAccessToken("refresh-1"); },
       "LocalAuthFlowGenerateAccessToken(\"refresh-1\")",
       "Calling LocalAuthFlowGenerateAccessToken", R"({"access_token":"a"})", true},
      {"logout", "LocalAuthFlowLogout", [](NubrixClient& c) { c.localAuthFlowLogout(); }, "LocalAuthFlowLogout()",
       "Calling LocalAuthFlowLogout", "", true},
      {"listWorkspaces", "GetAllWorkspaces", [](NubrixClient& c) { c.listWorkspaces("t", "x"); },
       "GetAllWorkspaces(\"t\", \"x\")", "Calling GetAllWorkspaces", "[]", true},
      {"getWorkspace", "GetWorkspace", [](NubrixClient& c) { c.getWorkspace("t", 7); }, "GetWorkspace(\"t\", 7)",
       "Calling GetWorkspace", R"({"id":1,"name":"A"})", true},
      {"getWorkspaceUser", "GetWorkspaceUser", [](NubrixClient& c) { c.getWorkspaceUser("t", 7, -3); },
       "GetWorkspaceUser(\"t\", 7, \"-3\")", "Calling GetWorkspaceUser", R"({"id":1})", true},
      {"getCurrentUser", "GetCurrentUser", [](NubrixClient& c) { c.getCurrentUser("t"); }, "GetCurrentUser(\"t\")",
       "Calling GetCurrentUser", R"({"id":1})", true},
      {"getRootDirectory", "GetRootDirectory", [](NubrixClient& c) { c.getRootDirectory("t", 9); },
       "GetRootDirectory(\"t\", 9)", "Calling GetRootDirectory", R"({"id":1,"name":"root"})", true},
      {"getDirectory", "GetDirectory", [](NubrixClient& c) { c.getDirectory("t", 3, -12); },
       "GetDirectory(\"t\", 3, \"-12\")", "Calling GetDirectory", R"({"id":1,"name":"d"})", true},
      {"listSubDirectories", "GetSubDirectories", [](NubrixClient& c) { c.listSubDirectories("t", -3, 12); },
       "GetSubDirectories(\"t\", -3, \"12\")", "Calling GetSubDirectories", "[]", true},
      {"findRevision", "FindRevision",
       [](NubrixClient& c) { c.findRevision("t", 5, "u", "v", "r", "", false, true, false, true); },
       "FindRevision(\"t\", \"\", \"u\", \"v\", \"r\", 5, 0, 1, 0, 1)", "Calling FindRevision", "[]", true},
      {"listSupportedFileTypes", "ListSupportedFileTypes", [](NubrixClient& c) { c.listSupportedFileTypes("x"); },
       "ListSupportedFileTypes(\"x\")", "Calling ListSupportedFileTypes", R"(["prt"])", true},
      {"createDirectory", "CreateDirectory", [](NubrixClient& c) { c.createDirectory("t", 4, -5, "n"); },
       "CreateDirectory(\"t\", 4, -5, \"n\")", "Calling CreateDirectory", R"({"id":1,"name":"n"})", true},
      {"setExternalServer", "SetExternalServer", [](NubrixClient& c) { c.setExternalServer("s"); },
       "SetExternalServer(\"s\")", "Setting external server configuration", "ignored", true},
      {"setDebugMode", "SetDebugMode", [](NubrixClient& c) { c.setDebugMode(true); }, "SetDebugMode(1)",
       "Setting debug mode: true", "", false},
      {"setUSRegion", "SetUSRegion", [](NubrixClient& c) { c.setUSRegion(false); }, "SetUSRegion(0)",
       "Setting US region: false", "", false},
      {"setLogFile", "SetLogFile", [](NubrixClient& c) { c.setLogFile("C:/x/s.log"); }, "SetLogFile(\"C:/x/s.log\")",
       "Setting sorvak log file: C:/x/s.log", "", false},
      {"setLogLevel", "SetLogLevel", [](NubrixClient& c) { c.setLogLevel("warning"); }, "SetLogLevel(\"warning\")",
       "Setting sorvak log level: warning", "", false},
      {"closeLogFile", "CloseLogFile", [](NubrixClient& c) { c.closeLogFile(); }, "CloseLogFile()",
       "Closing sorvak log file", "", false},
  };
  return cases;
}

// A fresh ClientWorld per row means bridge and logger hold only that row's records. Each operation
// must cause exactly two core calls (registration, then its own) and exactly two log lines
// (construction, then "debug: [nubrix] " followed by the row's text).
TEST(ClientOperations, RegisterFirstThenLogThenMakeOneCallWithArgumentsInCoreOrder) {
  for (const OperationCase& operation : operationCases()) {
    // All rows run inside one test, so the trace names the row in any failure message.
    SCOPED_TRACE(operation.label);
    ClientWorld world;
    // The reply is scripted before the call because the client reads it during the call.
    world.bridge->reply(operation.function, operation.successPayload);
    operation.call(world.client);
    EXPECT_THAT(world.bridge->calls, ElementsAre(kRegistration, operation.expectedCall));
    EXPECT_THAT(world.logger->lines, ElementsAre(kConstructed, std::string("debug: [nubrix] ") + operation.debugText));
  }
}

// For each row with failsOnError, an empty payload with error text must throw a NubrixException
// reading "<function> failed: <error>", e.g. "GetCurrentUser failed: core said no". The same text
// must appear exactly once at error level, prefixed with "error: [nubrix] ".
TEST(ClientOperations, CoreErrorIsLoggedAndThrownWithTheFunctionName) {
  for (const OperationCase& operation : operationCases()) {
    if (!operation.failsOnError) {
      continue;
    }
    SCOPED_TRACE(operation.label);
    ClientWorld world;
    // The third argument is the error text the bridge reports beside the empty payload.
    world.bridge->reply(operation.function, "", "core said no");
    const std::string expected = std::string(operation.function) + " failed: core said no";
    EXPECT_EQ(nubrixFailureOf([&] { operation.call(world.client); }), expected);
    EXPECT_THAT(world.logger->linesAt("error"), ElementsAre("error: [nubrix] " + expected));
  }
}

// A null bridge is refused with this exact text before the construction line is written, so the
// logger stays empty.
TEST(ClientConstruction, NullBridgeIsRefusedWithoutLogging) {
  auto logger = std::make_shared<RecordingLogger>();
  EXPECT_EQ(nubrixFailureOf([&] { NubrixClient client(nullptr, logger); }), "NubrixClient requires a bridge instance");
  EXPECT_THAT(logger->lines, IsEmpty());
}

// Without a logger the client still works. A core error still throws the same text. Logout with
// payload "L" and error "E" still returns "L" instead of throwing, matching the warning path in
// the SignOut test below.
TEST(ClientConstruction, NullLoggerLogsNothingAndStillWorks) {
  auto bridge = std::make_shared<ScriptedBridge>();
  NubrixClient client(bridge, nullptr);
  bridge->reply("GetCurrentUser", "", "E");
  EXPECT_EQ(nubrixFailureOf([&] { client.getCurrentUser("t"); }), "GetCurrentUser failed: E");
  bridge->reply("LocalAuthFlowLogout", "L", "E");
  EXPECT_EQ(client.localAuthFlowLogout(), "L");
  // Registration still happens exactly once, before the first operation, even with no logger
  // attached.
  EXPECT_THAT(bridge->calls, ElementsAre(kRegistration, "GetCurrentUser(\"t\")", "LocalAuthFlowLogout()"));
}

TEST(ClientConstruction, VersionIsOneZeroZero) {
  EXPECT_EQ(nubrix::versionString(), "1.0.0");
}

// Two calls of the same operation yield one registration, so the client remembers that it has
// already registered.
TEST(ServiceRegistration, FirstOperationRegistersOnceBeforeItsCall) {
  ClientWorld world;
  world.bridge->reply("GetCurrentUser", R"({"id":1})");
  world.client.getCurrentUser("t");
  world.client.getCurrentUser("t");
  EXPECT_THAT(world.bridge->calls, ElementsAre(kRegistration, "GetCurrentUser(\"t\")", "GetCurrentUser(\"t\")"));
}

// initialize goes to the core before registration, and registration then comes with the next
// operation. initialize logs its own "Calling Initialize" line between the construction and
// operation lines.
TEST(ServiceRegistration, InitializeComesBeforeRegistration) {
  ClientWorld world;
  world.bridge->reply("GetCurrentUser", R"({"id":1})");
  world.client.initialize(std::string("{\"a\":1}"));
  world.client.getCurrentUser("t");
  EXPECT_THAT(world.bridge->calls, ElementsAre("Initialize(\"{\"a\":1}\")", kRegistration, "GetCurrentUser(\"t\")"));
  EXPECT_THAT(world.logger->lines, ElementsAre(kConstructed, "debug: [nubrix] Calling Initialize",
                                               "debug: [nubrix] Calling GetCurrentUser"));
}

// A rejected initialize leaves the client unregistered. The next operation therefore sends
// registration and then its own call, after the earlier Initialize record.
TEST(ServiceRegistration, RejectedInitializeDoesNotRegisterButTheNextOperationDoes) {
  ClientWorld world;
  world.bridge->reply("Initialize", "", "bad options");
  EXPECT_EQ(nubrixFailureOf([&] { world.client.initialize(std::string("{}")); }), "Initialize failed: bad options");
  // Drops the scripted error so the following SetLogLevel is not answered with it; only the order
  // of calls is checked afterwards.
  world.bridge->replies.clear();
  world.client.setLogLevel("debug");
  EXPECT_THAT(world.bridge->calls, ElementsAre("Initialize(\"{}\")", kRegistration, "SetLogLevel(\"debug\")"));
}

// When the bridge throws during registration, its own text "core gone" reaches the caller
// unwrapped and the operation itself is not sent. The failed attempt is not remembered, so the
// next closeLogFile registers again before running.
TEST(ServiceRegistration, FailedRegistrationIsTriedAgainByTheNextOperation) {
  ClientWorld world;
  // Makes the bridge throw this text from AddServiceInfo.
  world.bridge->throwOnAddServiceInfo = "core gone";
  EXPECT_EQ(nubrixFailureOf([&] { world.client.closeLogFile(); }), "core gone");
  world.client.closeLogFile();
  EXPECT_THAT(world.bridge->calls, ElementsAre(kRegistration, kRegistration, "CloseLogFile()"));
}

// addServiceInfo keeps the order of its pairs but drops any pair with an empty name or empty
// version, and any pair named "nubrix". The client's own registration still goes first, and no log
// line is added.
TEST(ServiceRegistration, AddServiceInfoSkipsEmptyPartsAndTheLibrarysOwnName) {
  ClientWorld world;
  world.client.addServiceInfo({{"a", "1"}, {"b", ""}, {"", "x"}, {"nubrix", "2"}, {"z", "3"}});
  EXPECT_THAT(world.bridge->calls,
              ElementsAre(kRegistration, "AddServiceInfo(\"a\", \"1\")", "AddServiceInfo(\"z\", \"3\")"));
  EXPECT_THAT(world.logger->lines, ElementsAre(kConstructed));
}

// A FindRevision error means "not found" only when it contains both the lowercase 404 status text
// and the permission message, in either order. The result is then an empty list, even though the
// payload holds an entry, and nothing is logged at error level.
TEST(FindRevision, NotFoundReplyIsAnEmptyListOnlyWhenBothTextsArePresent) {
  const std::string status = "received non-200 status code: 404";
  const std::string message =
      "The revision or asset you requested does not exist or you do not have permission to access it.";
  struct Case {
    std::string error;
    bool notFound;
  };
  // The last two rows keep the whole message but change one character or the status code (a
  // capital R, or 403), showing the match is on the exact texts.
  const Case cases[] = {
      {"request failed: " + status + ": " + message, true},
      {message + " / " + status, true},
      {"request failed: " + status, false},
      {message, false},
      {"request failed: Received non-200 status code: 404: " + message, false},
      {"request failed: received non-200 status code: 403: " + message, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ClientWorld world;
    // The payload holds one revision, so an empty result proves the reply was discarded rather
    // than merely empty.
    world.bridge->reply("FindRevision", R"([{"link":"x"}])", c.error);
    const auto find = [&] { return world.client.findRevision("t", 1, "m", "v", "r", "", false, true, false, true); };
    if (c.notFound) {
      EXPECT_THAT(find(), IsEmpty());
      EXPECT_THAT(world.logger->linesAt("error"), IsEmpty());
    } else {
      // Anything short of both texts is an ordinary failure, carrying the core's error text
      // unchanged after the function name.
      EXPECT_EQ(nubrixFailureOf([&] { find(); }), "FindRevision failed: " + c.error);
    }
  }
}

// Logout outcomes by payload and error. Payload plus error returns the payload and logs a warning.
// Error without payload throws and logs an error. No error returns the payload as given, empty
// included, with no extra line.
TEST(SignOut, RevocationFailureStillReturnsTheAddressWithAWarning) {
  struct Case {
    const char* payload;
    const char* error;
    // Where this is null, the row expects an exception carrying the error text.
    const char* returned;  // null: throws
    const char* logged;    // the line beyond the construction and call lines
  };
  const Case cases[] = {
      {"L", "E", "L", "warning: [nubrix] LocalAuthFlowLogout token revocation failed, continuing with logout URL: E"},
      {"", "E", nullptr, "error: [nubrix] LocalAuthFlowLogout failed: E"},
      {"L", "", "L", nullptr},
      {"", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.payload) + "|" + c.error);
    ClientWorld world;
    world.bridge->reply("LocalAuthFlowLogout", c.payload, c.error);
    if (c.returned != nullptr) {
      EXPECT_EQ(world.client.localAuthFlowLogout(), c.returned);
    } else {
      EXPECT_EQ(nubrixFailureOf([&] { world.client.localAuthFlowLogout(); }),
                std::string("LocalAuthFlowLogout failed: ") + c.error);
    }
    // Every row logs the construction and call lines; only an optional third line differs.
    std::vector<std::string> expected = {kConstructed, "debug: [nubrix] Calling LocalAuthFlowLogout"};
    if (c.logged != nullptr) {
      expected.push_back(c.logged);
    }
    EXPECT_EQ(world.logger->lines, expected);
  }
}

// With nothing scripted, every list operation here returns an empty list and authorize returns "".
// This includes findRevision with all four flags false.
TEST(EmptyPayloads, ListsAreEmptyWithoutParsing) {
  ClientWorld world;
  EXPECT_THAT(world.client.listWorkspaces("t", ""), IsEmpty());
  EXPECT_THAT(world.client.listSubDirectories("t", 1, 2), IsEmpty());
  EXPECT_THAT(world.client.listSupportedFileTypes("x"), IsEmpty());
  EXPECT_THAT(world.client.findRevision("t", 1, "m", "v", "r", "", false, false, false, false), IsEmpty());
  EXPECT_EQ(world.client.localAuthFlowAuthorize(), "");
}

// Empty payloads are handled per operation. getWorkspace checks for one, throws and logs
// "GetWorkspace returned an empty payload". getCurrentUser passes the empty text to the JSON
// parser, whose parse_error.101 message comes back without an error log line.
TEST(EmptyPayloads, GetWorkspaceFailsAndLogsButUserParsingFailsUnlogged) {
  ClientWorld world;
  EXPECT_EQ(nubrixFailureOf([&] { world.client.getWorkspace("t", 1); }), "GetWorkspace returned an empty payload");
  EXPECT_THAT(world.logger->linesAt("error"), ElementsAre("error: [nubrix] GetWorkspace returned an empty payload"));

  ClientWorld other;
  const std::string text = nubrixFailureOf([&] { other.client.getCurrentUser("t"); });
  // rfind with position 0 is a starts-with test, so the rest of the JSON library's message is not
  // pinned.
  EXPECT_EQ(text.rfind("Failed to parse user payload: [json.exception.parse_error.101]", 0), 0u) << text;
  EXPECT_THAT(other.logger->linesAt("error"), IsEmpty());
}

// Upload does not throw on a core error. The error text "a, b" is split at commas into
// result.errors, and only the construction and call lines are logged.
TEST(Upload, CoreErrorsComeBackAsAListWithoutThrowingOrLogging) {
  ClientWorld world;
  world.bridge->reply("Upload", "", "a, b");
  const nubrix::NubrixUploadResult result = world.client.upload("t", nubrix::NubrixUploadPayload{}, false);
  EXPECT_THAT(result.errors, ElementsAre("a", "b"));
  EXPECT_THAT(result.fileUrls, IsEmpty());
  EXPECT_THAT(world.logger->lines, ElementsAre(kConstructed, "debug: [nubrix] Calling Upload"));
}

// The upload document is sent as compact JSON with files, upload_option "individual" and
// workspaces keyed by id as text, so {7, 42} becomes "workspaces":{"7":42}, and the true flag is
// sent as 1. Addresses are read even when an error arrives too.
TEST(Upload, SendsTheDocumentAndSwitchAndReadsAddressesBesideErrors) {
  ClientWorld world;
  world.bridge->reply("Upload", R"([{"a.prt":"https://s/a"}])", "late failure");
  nubrix::NubrixUploadPayload payload;
  payload.workspaces = {{7, 42}};
  const nubrix::NubrixUploadResult result = world.client.upload("tok", payload, true);
  EXPECT_EQ(result.fileUrls, (std::map<std::string, std::string>{{"a.prt", "https://s/a"}}));
  EXPECT_THAT(result.errors, ElementsAre("late failure"));
  EXPECT_THAT(world.bridge->calls,
              ElementsAre(kRegistration,
                          R"(Upload("tok", {"files":[],"upload_option":"individual","workspaces":{"7":42}}, 1))"));
}

// An object payload is rejected before the error text is split, so the failure names the payload
// and "a, b" never reaches result.errors.
TEST(Upload, UnreadablePayloadThrowsAndTheErrorTextIsNotExamined) {
  ClientWorld world;
  world.bridge->reply("Upload", R"({"a.prt":"u"})", "a, b");
  EXPECT_EQ(nubrixFailureOf([&] { world.client.upload("t", nubrix::NubrixUploadPayload{}, false); }),
            "Failed to parse upload payload: Upload result payload is not an array");
}

// NubrixException can be caught as std::runtime_error, and a copy reports the same message as its
// source.
TEST(Exceptions, NubrixExceptionIsARuntimeErrorThatCopiesItsText) {
  const NubrixException original("Missing symbol: CreateDirectory");
  const NubrixException copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  const std::runtime_error& base = copy;
  EXPECT_STREQ(base.what(), "Missing symbol: CreateDirectory");
  EXPECT_STREQ(original.what(), copy.what());
}

}  // namespace
