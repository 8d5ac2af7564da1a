// Start-up removal of stale session directories: only those whose owner process is gone, never
// through a link, and never another running Creo session's.
#include "TestSupport.h"

#include "SessionTempDirectory.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <cstdio>
#include <regex>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

class StaleCleanup : public CoreTest {
 protected:
  StaleCleanup() : base(coretest::sessionBase()) {
    baseTempDirectory();
    cleanupSessionTempDirectory();
    clearBase();
    setLevel("DEBUG");
  }
  ~StaleCleanup() override { clearBase(); }

  void clearBase() {
    for (const auto& entry : fs::directory_iterator(base)) {
      std::error_code error;
      fs::remove_all(entry.path(), error);
    }
  }
  fs::path makeDirectory(const std::string& name, const std::string& marker = std::string()) {
    const fs::path directory = base / name;
    fs::create_directories(directory / "sub");
    coretest::writeTextFile(directory / "model.prt", "model");
    coretest::writeTextFile(directory / "sub" / "inner.xpr", "accelerator");
    if (!marker.empty()) {
      coretest::writeTextFile(directory / kOwnerMarkerName, marker);
    }
    return directory;
  }

  const fs::path base;
};

std::string markerOf(std::uint32_t pid, std::uint64_t created) {
  return formatOwnerMarker(ProcessIdentity{pid, created});
}

TEST_F(StaleCleanup, RemovesOnlyDirectoriesWhoseOwnerIsGone) {
  const std::optional<ProcessIdentity> self = currentProcessIdentity();
  ASSERT_TRUE(self);
  struct Case {
    std::string name;
    std::string marker;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"pelorin-00000000000000a1", "", false},                                              // older version
      {"pelorin-00000000000000a2", formatOwnerMarker(*self), true},                         // running owner
      {"pelorin-00000000000000a3", markerOf(self->processId, self->creationTime + 1), false},  // reused pid
      {"pelorin-00000000000000a4", "garbage", false},
      {"pelorin-00000000000000a5", "pelorin-owner\npid=12x\ncreated=1\n", false},
      {"pelorin-00000000000000a6", markerOf(0x7FFFFFF0u, 1), false},                        // no such process
      {"pelorin-", "", false},
      {"Pelorin-00000000000000b1", "", true},                                               // prefix is case-sensitive
      {"other-00000000000000b2", "", true},
  };
  for (const Case& c : cases) {
    makeDirectory(c.name, c.marker);
  }
  coretest::writeTextFile(base / "pelorin-file.txt", "a file, not a session directory");

  cleanupStaleTempDirectories();

  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(base / c.name), c.kept) << c.name;
  }
  EXPECT_TRUE(fs::exists(base / "pelorin-file.txt"));
  const auto messages = coretest::messagesOf(log());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Stale temp directory cleanup complete: dirs_removed=6, entries_removed=28");
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Keeping temp directory of a running Creo session: path=" + pathToUtf8(base / cases[1].name)));
}

#ifndef _WIN32
// Another user's Creo: its process exists, but this user may not query it.
TEST_F(StaleCleanup, OwnerThatMayNotBeQueriedIsTreatedAsRunning) {
  const std::optional<ProcessIdentity> self = currentProcessIdentity();
  ASSERT_TRUE(self);
  const fs::path foreign = makeDirectory("pelorin-00000000000000c1", markerOf(self->processId, 1));
  Win32StandinFail("OpenProcess", ERROR_ACCESS_DENIED, 1);
  cleanupStaleTempDirectories();
  Win32StandinReset();
  EXPECT_TRUE(fs::exists(foreign));

  cleanupStaleTempDirectories();  // the same marker, now readable: a reused pid, so stale
  EXPECT_FALSE(fs::exists(foreign));
}
#endif

TEST_F(StaleCleanup, NothingStaleIsSaidSo) {
  makeDirectory("unrelated");
  cleanupStaleTempDirectories();
  EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{"No stale pelorin temp directories found."});
}

TEST_F(StaleCleanup, RetainPropertyKeepsEverything) {
  useProperties("pelorin_creo_retain_temp_files=true\n");
  const fs::path stale = makeDirectory("pelorin-00000000000000c1");
  cleanupStaleTempDirectories();
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_EQ(coretest::messagesOf(log()),
            std::vector<std::string>{"Skipping cleanup as the property pelorin_creo_retain_temp_files is set to true."});
  useProperties("");
}

// The Windows standard library cannot make directory links; the system call can.
bool makeDirectoryLink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
  constexpr DWORD kDirectoryLink = 0x1;
  constexpr DWORD kUnprivileged = 0x2;
  return CreateSymbolicLinkW(pathToWide(link).c_str(), pathToWide(target).c_str(), kDirectoryLink | kUnprivileged) !=
         0;
#else
  std::error_code error;
  fs::create_directory_symlink(target, link, error);
  return !error;
#endif
}

TEST_F(StaleCleanup, LinksAreRemovedThemselvesNeverFollowed) {
  coretest::ScratchDirectory outside("outside");
  coretest::writeTextFile(outside.path() / "precious.prt", "keep me");
  if (!makeDirectoryLink(outside.path(), base / "pelorin-00000000000000d1")) {
    GTEST_SKIP() << "directory links cannot be made here";
  }
  const fs::path holder = makeDirectory("pelorin-00000000000000d2");
  ASSERT_TRUE(makeDirectoryLink(outside.path(), holder / "escape"));

  cleanupStaleTempDirectories();

  EXPECT_FALSE(fs::exists(base / "pelorin-00000000000000d1"));
  EXPECT_FALSE(fs::exists(holder));
  EXPECT_EQ(coretest::readTextFile(outside.path() / "precious.prt"), "keep me");
}

// Another Creo session, in a process of its own, holds a session directory under the same base.
TEST_F(StaleCleanup, DirectoryOfAnotherRunningSessionSurvivesUntilItEnds) {
  const fs::path helper = coretest::testProgramDirectory() /
#ifdef _WIN32
                          "pelorin_core_temp_owner.exe";
#else
                          "pelorin_core_temp_owner";
#endif
  ASSERT_TRUE(fs::exists(helper)) << helper.string();
  const std::string command = "\"\"" + pathToUtf8(helper) + "\" \"" + pathToUtf8(base) + "\"\"";
#ifdef _WIN32
  FILE* process = popen(command.c_str(), "r");
#else
  FILE* process = popen(command.substr(1, command.size() - 2).c_str(), "r");
#endif
  ASSERT_NE(process, nullptr);
  char line[4096] = "";
  const bool gotLine = std::fgets(line, sizeof line, process) != nullptr;
  std::string printed = line;
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) {
    printed.pop_back();
  }
  const fs::path theirs = pathFromUtf8(printed);
  const bool presentWhileRunning = gotLine && fs::is_directory(theirs);

  cleanupStaleTempDirectories();
  const bool survived = fs::is_directory(theirs);

  coretest::writeTextFile(theirs / "release", "");
  const int status = pclose(process);
  cleanupStaleTempDirectories();

  ASSERT_TRUE(presentWhileRunning) << "helper printed: " << printed;
  EXPECT_EQ(theirs.parent_path(), base);
  EXPECT_TRUE(survived) << "the directory of a running session is kept";
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(theirs)) << "once its process has ended it is stale";
}

TEST(OwnerMarker, FormatAndParseAgree) {
  const ProcessIdentity owner{4242, 133456789012345678ULL};
  const auto parsed = parseOwnerMarker(formatOwnerMarker(owner));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->processId, 4242u);
  EXPECT_EQ(parsed->creationTime, 133456789012345678ULL);
  for (const char* bad : {"", "pelorin-owner\n", "pelorin-owner\npid=1\n", "pelorin-owner\npid=1\ncreated=\n",
                          "pelorin-owner\npid=-1\ncreated=2\n", "pelorin-owner\npid=99999999999\ncreated=2\n",
                          "owner\npid=1\ncreated=2\n", "pelorin-owner\npid=1\ncreated=2\nextra=3\n"}) {
    EXPECT_FALSE(parseOwnerMarker(bad)) << bad;
  }
}

}  // namespace
