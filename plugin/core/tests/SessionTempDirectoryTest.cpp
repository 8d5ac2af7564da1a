// The session temporary directory: reuse, rotation, removal, retention, and its failures.
#include "TestSupport.h"

#include "SessionTempDirectory.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

class SessionTempDirectory : public CoreTest {
 protected:
  SessionTempDirectory() {
    coretest::sessionBase();
    baseTempDirectory();
    cleanupSessionTempDirectory();
    setLevel("DEBUG");
  }
  ~SessionTempDirectory() override {
    useProperties("");
    cleanupSessionTempDirectory();
  }
  std::vector<std::string> debugLines() {
    return coretest::messagesOf(log());
  }
};

TEST_F(SessionTempDirectory, SameKeyReusesTheDirectoryAndANewKeyRotates) {
  const fs::path first = getScopedSessionTempDirectory("model-a");
  EXPECT_TRUE(std::regex_match(pathToUtf8(first.filename()), std::regex("pelorin-[0-9a-f]{16}")));
  EXPECT_TRUE(fs::equivalent(first.parent_path(), coretest::sessionBase()));
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_EQ(getScopedSessionTempDirectory("model-a"), first);
  coretest::writeTextFile(first / "staged.prt", "x");

  const fs::path second = getScopedSessionTempDirectory("model-b");
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(second));
  const auto lines = debugLines();
  const std::vector<std::string> expected = {
      "Allocating session temp directory for new scope.",
      "Session temp directory created: path=" + pathToUtf8(first),
      "Session temp scope changed; rotating temp directory.",
      "Session temp directory cleaned for scope switch: path=" + pathToUtf8(first) + ", removed_entries=3",
      "Session temp directory created: path=" + pathToUtf8(second),
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(SessionTempDirectory, EmptyKeyIsTheDefaultScope) {
  const fs::path empty = getScopedSessionTempDirectory("");
  EXPECT_EQ(getScopedSessionTempDirectory("__default__"), empty);
  EXPECT_EQ(getScopedSessionTempDirectory(""), empty);
}

TEST_F(SessionTempDirectory, ADirectoryDeletedFromOutsideComesBackUnderTheSameName) {
  const fs::path current = getScopedSessionTempDirectory("k");
  fs::remove_all(current);
  EXPECT_EQ(getScopedSessionTempDirectory("k"), current);
  EXPECT_TRUE(fs::is_directory(current));
  EXPECT_TRUE(ownerIsRunning(current)) << "the owner marker is written again";
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Session temp directory created via ensureExistingDirectory: path=" + pathToUtf8(current)));
}

TEST_F(SessionTempDirectory, AFileInPlaceOfTheCurrentDirectoryIsAnError) {
  const fs::path current = getScopedSessionTempDirectory("k");
  fs::remove_all(current);
  coretest::writeTextFile(current, "not a directory");
  try {
    getScopedSessionTempDirectory("k");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Session temp path exists but is not a directory.");
  }
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Session temp path is not a directory: path=" + pathToUtf8(current)));
  fs::remove(current);
}

TEST_F(SessionTempDirectory, CleanupRemovesTheCurrentDirectoryAndForgetsIt) {
  const fs::path current = getScopedSessionTempDirectory("k");
  cleanupSessionTempDirectory();
  EXPECT_FALSE(fs::exists(current));
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Session temp directory cleaned: path=" + pathToUtf8(current) + ", removed_entries=2"));
  fs::remove(logFile());
  cleanupSessionTempDirectory();
  EXPECT_FALSE(fs::exists(logFile())) << "nothing to do, nothing logged";
  EXPECT_NE(getScopedSessionTempDirectory("k"), current);
}

TEST_F(SessionTempDirectory, RetainPropertyKeepsEveryDirectory) {
  useProperties("pelorin_creo_retain_temp_files=True\n");
  const fs::path first = getScopedSessionTempDirectory("a");
  const fs::path second = getScopedSessionTempDirectory("b");
  cleanupSessionTempDirectory();
  const fs::path third = getScopedSessionTempDirectory("b");
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_TRUE(fs::is_directory(second));
  EXPECT_NE(third, second) << "a retained directory is no longer current";
  const std::string skipping = "Skipping cleanup as the property pelorin_creo_retain_temp_files is set to true.";
  const auto lines = debugLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), skipping), 2);
  useProperties("");
  for (const fs::path& kept : {first, second}) {
    fs::remove_all(kept);
  }
}

TEST(SessionTempValues, TrueIsOnlyTheWordTrueInAnyCase) {
  for (const char* yes : {"true", "TRUE", "tRuE"}) {
    EXPECT_TRUE(isTrueValue(yes)) << yes;
  }
  for (const char* no : {"1", "yes", "on", "", " true", "true ", "tr ue", "truee"}) {
    EXPECT_FALSE(isTrueValue(no)) << no;
  }
}

TEST(SessionTempValues, SessionIdsAreSixteenLowerHexDigitsAndDistinct) {
  std::set<std::string> ids;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = makeSessionId();
    ASSERT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 2000u);
}

TEST_F(SessionTempDirectory, GivesUpAfterThirtyTwoFailedCandidates) {
  const fs::path base = coretest::sessionBase();
  const fs::path aside = base.string() + "-aside";
  fs::rename(base, aside);
  coretest::writeTextFile(base, "a file where the base directory was");
  bool threw = false;
  try {
    getScopedSessionTempDirectory("k");
  } catch (const std::runtime_error& error) {
    threw = true;
    EXPECT_STREQ(error.what(), "Unable to allocate a unique session temp directory.");
  }
  fs::remove(base);
  fs::rename(aside, base);
  EXPECT_TRUE(threw);
  const auto entries = log();
  const auto retries = std::count_if(entries.begin(), entries.end(), [](const coretest::LogEntry& e) {
    return e.tag == "WARNING" && e.message.find("Failed creating candidate session temp directory; retrying. code=") !=
                                     std::string::npos;
  });
  EXPECT_EQ(retries, 32);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().tag, "ERROR");
  EXPECT_EQ(coretest::messagesOf({entries.back()})[0],
            "Unable to allocate a unique session temp directory after max attempts.");
  EXPECT_TRUE(fs::is_directory(getScopedSessionTempDirectory("k"))) << "the next call tries again";
}

TEST_F(SessionTempDirectory, BaseFallsBackWhenTheTempPathCallFails) {
#ifdef _WIN32
  GTEST_SKIP() << "GetTempPathW failures are injected through the native Win32 stand-in";
#else
  Win32StandinFail("GetTempPathW", ERROR_ACCESS_DENIED, 1);
  const fs::path base = resolveBaseTempDirectory();
  coretest::resetWin32Standin();
  EXPECT_EQ(base, fs::temp_directory_path());
  const auto entries = log();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].tag, "WARNING");
  EXPECT_EQ(coretest::messagesOf(entries),
            (std::vector<std::string>{"GetTempPathW failed; using std::filesystem fallback. last_error=5",
                                      "Resolved base temp directory via std::filesystem::temp_directory_path: path=" +
                                          pathToUtf8(base)}));
#endif
}

TEST_F(SessionTempDirectory, ThreadsAskingForOneScopeShareOneDirectory) {
  constexpr int kThreads = 8;
  std::vector<fs::path> seen(kThreads);
  std::vector<std::thread> threads;
  for (int round = 0; round < 20; ++round) {
    cleanupSessionTempDirectory();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&seen, t] { seen[t] = getScopedSessionTempDirectory("shared"); });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    EXPECT_EQ(std::set<fs::path>(seen.begin(), seen.end()).size(), 1u) << "round " << round;
  }
}

}  // namespace
