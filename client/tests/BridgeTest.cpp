// The bridge over a real core library. Loading happens once per process, so each suite here is
// registered as its own process (see CMakeLists.txt); every test of a suite expects the state
// its suite's first construction leaves.

#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixClient.h>

#include "RecordingCoreControls.h"
#include "support/Failures.h"
#include "support/TestPaths.h"

#include <windows.h>
#if !defined(_WIN32)
#include <win32_standin.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace {

using nubrix::BridgeResponse;
using nubrix::DynamicNubrixBridge;
using nubrix_test::besideProgram;
using nubrix_test::constructionFailure;

// The path is built once and reused. Every suite compares it as an exact string, so its spelling
// matters.
const std::string& recordingCorePath() {
  static const std::string path = besideProgram("nubrix-recording-core.dll");
  return path;
}

std::string coreLog() {
  return RecordingCoreLog();
}

// The label names a case in failure traces, `call` drives one bridge slot, and `logged` is the
// expected core log line without its newline.
struct SlotCase {
  const char* label;
  std::function<void(DynamicNubrixBridge&)> call;
  const char* logged;
};

// Every slot reaches the function of its position, with its arguments in order: texts as exact
// bytes and counts, ids as unsigned 64-bit, switches as 1/0, the time-out signed.
const std::vector<SlotCase>& slotCases() {
  // The expected lines show the casts. For example, -1 passed as an id is logged as
  // 18446744073709551615 and INT64_MIN as 9223372036854775808, while the time-out -1 stays -1.
  // Quotes inside logged texts appear as \x22, and each text carries its byte count after the
  // slash.
  static const std::vector<SlotCase> cases = {
      {"initialize", [](DynamicNubrixBridge& b) { b.initialize("{}"); }, R"(Initialize("{}"/2))"},
      {"authorize", [](DynamicNubrixBridge& b) { b.localAuthFlowAuthorize(); }, "LocalAuthFlowAuthorize()"},
      {"authorizeWithTimeout", [](DynamicNubrixBridge& b) { b.localAuthFlowAuthorizeWithTimeout(-1); },
       "LocalAuthFlowAuthorizeWithTimeout(-1)"},
      {"complete", [](DynamicNubrixBridge& b) { b.localAuthFlowComplete(); }, "LocalAuthFlowComplete()"},
      {"generate", [](DynamicNubrixBridge& b) { b.localAuthFlowGenerateAccessToken("rt"); },
       R"(LocalAuthFlowGenerateAccessToken("rt"/2))"},
      {"logout", [](DynamicNubrixBridge& b) { b.localAuthFlowLogout(); }, "LocalAuthFlowLogout()"},
      {"workspaces", [](DynamicNubrixBridge& b) { b.getAllWorkspaces("tok", ""); },
       R"(GetAllWorkspaces("tok"/3, ""/0))"},
      {"workspace", [](DynamicNubrixBridge& b) { b.getWorkspace("t", -1); },
       R"(GetWorkspace("t"/1, 18446744073709551615))"},
      {"workspaceUser", [](DynamicNubrixBridge& b) { b.getWorkspaceUser("t", 2, "-3"); },
       R"(GetWorkspaceUser("t"/1, 2, "-3"/2))"},
      {"currentUser", [](DynamicNubrixBridge& b) { b.getCurrentUser("tok"); }, R"(GetCurrentUser("tok"/3))"},
      {"rootDirectory", [](DynamicNubrixBridge& b) { b.getRootDirectory("t", INT64_MAX); },
       R"(GetRootDirectory("t"/1, 9223372036854775807))"},
      {"directory", [](DynamicNubrixBridge& b) { b.getDirectory("t", 3, "-12"); },
       R"(GetDirectory("t"/1, 3, "-12"/3))"},
      {"subDirectories", [](DynamicNubrixBridge& b) { b.getSubDirectories("t", INT64_MIN, "4"); },
       R"(GetSubDirectories("t"/1, 9223372036854775808, "4"/1))"},
      {"findRevision",
       [](DynamicNubrixBridge& b) { b.findRevision("a", "", "c", "d", "e", 5, false, true, false, true); },
       R"(FindRevision("a"/1, ""/0, "c"/1, "d"/1, "e"/1, 5, 0, 1, 0, 1))"},
      {"fileTypes", [](DynamicNubrixBridge& b) { b.listSupportedFileTypes("x"); },
       R"(ListSupportedFileTypes("x"/1))"},
      {"upload", [](DynamicNubrixBridge& b) { b.upload("t", "[]", true); }, R"(Upload("t"/1, "[]"/2, 1))"},
      {"createDirectory", [](DynamicNubrixBridge& b) { b.createDirectory("t", -2, 6, "new"); },
       R"(CreateDirectory("t"/1, 18446744073709551614, 6, "new"/3))"},
      {"debugMode", [](DynamicNubrixBridge& b) { b.setDebugMode(true); }, "SetDebugMode(1)"},
      {"usRegion", [](DynamicNubrixBridge& b) { b.setUSRegion(false); }, "SetUSRegion(0)"},
      {"externalServer", [](DynamicNubrixBridge& b) { b.setExternalServer("{\"a\":1}"); },
       R"(SetExternalServer("{\x22a\x22:1}"/7))"},
      {"logFile", [](DynamicNubrixBridge& b) { b.setLogFile("s.log"); }, R"(SetLogFile("s.log"/5))"},
      {"logLevel", [](DynamicNubrixBridge& b) { b.setLogLevel("debug"); }, R"(SetLogLevel("debug"/5))"},
      {"closeLogFile", [](DynamicNubrixBridge& b) { b.closeLogFile(); }, "CloseLogFile()"},
      {"serviceInfo", [](DynamicNubrixBridge& b) { b.addServiceInfo("nubrix", "1.0.0"); },
       R"(AddServiceInfo("nubrix"/6, "1.0.0"/5))"},
  };
  return cases;
}

class LoadedCore : public ::testing::Test {
 protected:
  // SetUp runs after the bridge member has been constructed, so the core is reset between
  // construction and the test body.
  void SetUp() override { RecordingCoreReset(); }
  DynamicNubrixBridge bridge{recordingCorePath()};
};

TEST_F(LoadedCore, EverySlotReachesItsFunctionWithMarshalledArgumentsAndFreesNothingNull) {
  for (const SlotCase& slot : slotCases()) {
    SCOPED_TRACE(slot.label);
    // Resetting per slot makes each comparison see only that slot's own line. That single line
    // contains no FreeAllocatedString entry, because no reply is set.
    RecordingCoreReset();
    slot.call(bridge);
    EXPECT_EQ(coreLog(), std::string(slot.logged) + "\n");
  }
}

TEST_F(LoadedCore, TextsTravelAsExactBytesWithoutTerminator) {
  // The embedded NUL and the 0xff byte both arrive, with length 4. This shows the length is passed
  // explicitly instead of being found by a terminator.
  bridge.getCurrentUser(std::string("a\0b\xff", 4));
  EXPECT_EQ(coreLog(), "GetCurrentUser(\"a\\x00b\\xff\"/4)\n");
}

TEST_F(LoadedCore, ReturnedTextsAreCopiedThenFreedPayloadFirst) {
  struct Case {
    const char* payload;  // null: null pointer
    const char* error;
    const char* frees;
  };
  // A null pointer is neither copied nor freed and reads as "". An empty but non-null text is
  // still freed. When both texts are returned, the payload is freed before the error.
  const Case cases[] = {
      {"P", "E", "FreeAllocatedString(GetCurrentUser payload)\nFreeAllocatedString(GetCurrentUser error)\n"},
      {nullptr, nullptr, ""},
      {"", nullptr, "FreeAllocatedString(GetCurrentUser payload)\n"},
      {nullptr, "E", "FreeAllocatedString(GetCurrentUser error)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.payload ? c.payload : "null") + "|" + (c.error ? c.error : "null"));
    RecordingCoreReset();
    RecordingCoreReply("GetCurrentUser", c.payload, c.error);
    const BridgeResponse response = bridge.getCurrentUser("t");
    EXPECT_EQ(response.payload, c.payload ? c.payload : "");
    EXPECT_EQ(response.error, c.error ? c.error : "");
    EXPECT_EQ(coreLog(), std::string("GetCurrentUser(\"t\"/1)\n") + c.frees);
  }
}

TEST_F(LoadedCore, ExactPathAndEmptyPathShareTheLoadedCoreOtherSpellingsAreRefused) {
  DynamicNubrixBridge samePath(recordingCorePath());
  DynamicNubrixBridge emptyPath("");
  samePath.closeLogFile();
  emptyPath.closeLogFile();
  EXPECT_EQ(coreLog(), "CloseLogFile()\nCloseLogFile()\n");

  // The "./" spelling names the same file but a different string, so it is refused as a different
  // library. The refused construction adds nothing to the log.
  const std::string otherSpelling = besideProgram("./nubrix-recording-core.dll");
  EXPECT_EQ(constructionFailure(otherSpelling),
            "Sorvak library already loaded from " + recordingCorePath() + ", cannot load " + otherSpelling);
  bridge.setDebugMode(true);
  EXPECT_EQ(coreLog(), "CloseLogFile()\nCloseLogFile()\nSetDebugMode(1)\n");
}

TEST_F(LoadedCore, LaterConstructionsNeitherLoadNorLookForTheirOwnDirectory) {
#if defined(_WIN32)
  GTEST_SKIP() << "failures of Win32 functions can only be injected on the native lane";
#else
  // All three module functions are made to fail. Constructions after the first must therefore
  // succeed without calling any of them. constructionFailure reports "<constructed>" when
  // construction succeeds.
  Win32StandinFail("LoadLibraryA", ERROR_MOD_NOT_FOUND, -1);
  Win32StandinFail("GetModuleFileNameA", ERROR_ACCESS_DENIED, -1);
  Win32StandinFail("GetModuleHandleExA", ERROR_MOD_NOT_FOUND, -1);
  EXPECT_EQ(constructionFailure(recordingCorePath()), "<constructed>");
  EXPECT_EQ(constructionFailure(""), "<constructed>");
  // Real behaviour is restored so that later tests in this process are unaffected.
  Win32StandinReset();
#endif
}

TEST_F(LoadedCore, ClientCallsArriveInCoreOrder) {
  // Only GetDirectory has a reply set, so its payload is the only text freed in the log below.
  RecordingCoreReply("GetDirectory", R"({"id":1,"name":"d"})", nullptr);
  nubrix::NubrixClient client(std::make_shared<DynamicNubrixBridge>(""), nullptr);
  // Default options give the document "{}", since every empty field is omitted. The log then shows
  // AddServiceInfo following Initialize.
  client.initialize(nubrix::NubrixInitializeOptions{});
  client.findRevision("t", 5, "u", "v", "r", "", false, true, false, true);
  client.getDirectory("t", 3, -12);
  // The client reorders findRevision's arguments: the empty text is sent second and 5 follows the
  // texts. getDirectory's id -12 is sent as the text "-12".
  EXPECT_EQ(coreLog(),
            "Initialize(\"{}\"/2)\n"
            "AddServiceInfo(\"nubrix\"/6, \"1.0.0\"/5)\n"
            "FindRevision(\"t\"/1, \"\"/0, \"u\"/1, \"v\"/1, \"r\"/1, 5, 0, 1, 0, 1)\n"
            "GetDirectory(\"t\"/1, 3, \"-12\"/3)\n"
            "FreeAllocatedString(GetDirectory payload)\n");
}

// This suite runs in its own process, so the missing library is the first load attempted. Its
// failure text is then returned for every later path, including the real core and the empty path.
TEST(FailedLoad, TheFirstFailureIsRememberedForEveryLaterPath) {
  const std::string missing = besideProgram("no-such-core.dll");
  const std::string expected = "Failed to load Sorvak library at " + missing;
  EXPECT_EQ(constructionFailure(missing), expected);
  EXPECT_EQ(constructionFailure(recordingCorePath()), expected);
  EXPECT_EQ(constructionFailure(""), expected);
}

TEST(MissingSymbol, BindingStopsAtTheFirstMissingNameAndTheCoreStaysLoaded) {
  const std::string partial = besideProgram("nubrix-partial-core.dll");
  // The empty path also gets the binding failure. A different path is refused because the partial
  // core stays the loaded one.
  EXPECT_EQ(constructionFailure(partial), "Missing symbol: CreateDirectory");
  EXPECT_EQ(constructionFailure(""), "Missing symbol: CreateDirectory");
  EXPECT_EQ(constructionFailure(recordingCorePath()),
            "Sorvak library already loaded from " + partial + ", cannot load " + recordingCorePath());
}

TEST(ConcurrentLoad, BridgesMadeAtOnceShareOneCore) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> constructed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread spins until all eight have started, so the constructions overlap.
    threads.emplace_back([&ready, &constructed] {
      ++ready;
      while (ready.load() < kThreads) {
        std::this_thread::yield();
      }
      DynamicNubrixBridge bridge(recordingCorePath());
      bridge.closeLogFile();
      ++constructed;
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(constructed.load(), kThreads);
  // There is no reset here, as the suite starts in a fresh process. Exactly eight CloseLogFile
  // lines mean every bridge reached the same single core.
  std::string expected;
  for (int i = 0; i < kThreads; ++i) {
    expected += "CloseLogFile()\n";
  }
  EXPECT_EQ(coreLog(), expected);
}

}  // namespace
