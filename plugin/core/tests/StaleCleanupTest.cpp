// Start-up removal of stale session directories: only those whose owner process is gone, never
// through a link, and never another running Creo session's.
#include "TestSupport.h"

#include "Logging.h"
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
// The Microsoft C runtime names these _popen and _pclose.
#define popen _popen
#define pclose _pclose
#endif

using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

// A directory as a session leaves it: four entries (itself, "sub" and two files) and the marker.
fs::path makeStagingDirectory(const fs::path& base, const std::string& name, const std::string& marker) {
  const fs::path directory = base / name;
  fs::create_directories(directory / "sub");
  coretest::writeTextFile(directory / "model.prt", "model");
  coretest::writeTextFile(directory / "sub" / "inner.xpr", "accelerator");
  // An empty marker means no marker file is written, as with directories from before markers
  // existed.
  if (!marker.empty()) {
    coretest::writeTextFile(directory / kOwnerMarkerName, marker);
  }
  return directory;
}

struct StaleCase {
  std::string name;
  std::string marker;
  // Whether the directory must still exist after start-up clean-up.
  bool kept;
};

// Lays the cases out, runs the start-up clean-up, and checks which of them are still there.
void cleanUpAndCheck(const fs::path& base, const std::vector<StaleCase>& cases) {
  for (const StaleCase& c : cases) {
    makeStagingDirectory(base, c.name, c.marker);
  }
  cleanupStaleTempDirectories();
  for (const StaleCase& c : cases) {
    EXPECT_EQ(fs::exists(base / c.name), c.kept) << c.name;
  }
}

// Each test begins and ends with an empty base and no current session directory, so only the
// entries it lays out are scanned.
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
      // The error_code overload keeps an entry that cannot be removed from throwing, including out
      // of the destructor.
      fs::remove_all(entry.path(), error);
    }
  }
  fs::path makeDirectory(const std::string& name, const std::string& marker = std::string()) {
    return makeStagingDirectory(base, name, marker);
  }

  const fs::path base;
};

// Marker text for an arbitrary process id and creation time, so a test can describe a process that
// is not running.
std::string markerOf(std::uint32_t pid, std::uint64_t created) {
  return formatOwnerMarker(ProcessIdentity{pid, created});
}

// Folders of other programs and of the designer that merely share the prefix.
struct ForeignFolder {
  const char* folder;
  const char* file;
};
// Both names share the prefix but lack the 16 hex digits, so clean-up must leave them alone.
const ForeignFolder kForeignFolders[] = {{"pelorin-setup", "installer.msi"}, {"pelorin-my-models", "bracket.prt.3"}};

void makeForeignFolders(const fs::path& base) {
  for (const ForeignFolder& f : kForeignFolders) {
    fs::create_directories(base / f.folder);
    coretest::writeTextFile(base / f.folder / f.file, std::string("keep ") + f.file);
  }
}

// Each file is intact, and each folder has a skip line naming it in quoted form.
void expectForeignFoldersKept(const fs::path& base, const std::vector<coretest::LogEntry>& log) {
  for (const ForeignFolder& f : kForeignFolders) {
    EXPECT_EQ(coretest::readTextFile(base / f.folder / f.file), std::string("keep ") + f.file) << f.folder;
    EXPECT_TRUE(coretest::anyMessageContains(
        log, "Skipping temp entry that is not a session directory: path=" + logdetail::quotedPath(base / f.folder)))
        << f.folder;
  }
}

// Under the temporary base, a session-form directory is removed unless its marker parses and names
// a running process with the same creation time. A missing, unreadable or malformed marker
// therefore counts as stale. Any name not exactly the prefix plus 16 lower-case hex digits is
// kept.
TEST_F(StaleCleanup, RemovesOnlySessionDirectoriesWhoseOwnerIsGone) {
  const std::optional<ProcessIdentity> self = currentProcessIdentity();
  ASSERT_TRUE(self);
  const std::vector<StaleCase> cases = {
      {"pelorin-00000000000000a1", "", false},                                              // older version
      {"pelorin-00000000000000a2", formatOwnerMarker(*self), true},                         // running owner
      {"pelorin-00000000000000a3", markerOf(self->processId, self->creationTime + 1), false},  // reused pid
      {"pelorin-00000000000000a4", "garbage", false},
      {"pelorin-00000000000000a5", "pelorin-owner\npid=12x\ncreated=1\n", false},
      {"pelorin-00000000000000a6", markerOf(0x7FFFFFF0u, 1), false},                        // no such process
      // Not the session form: kept whatever they hold.
      {"pelorin-", "", true},
      {"pelorin-00000000000000A7", "", true},
      {"pelorin-00000000000000a", "", true},
      {"pelorin-00000000000000a10", markerOf(0x7FFFFFF0u, 1), true},
      {"pelorin-000000000000g0a1", "", true},
      {"Pelorin-00000000000000b1", "", true},
      {"other-00000000000000b2", "", true},
      {".pelorin-new-00000000000000b3", "", true},  // a directory being made, marker not yet written
  };
  makeForeignFolders(base);
  coretest::writeTextFile(base / "pelorin-file.txt", "a file, not a session directory");
  // Only directories are candidates: plain files are kept, even with a session-form name.
  coretest::writeTextFile(base / "pelorin-00000000000000c9", "a file named like a session directory");

  cleanUpAndCheck(base, cases);

  EXPECT_TRUE(fs::exists(base / "pelorin-file.txt"));
  EXPECT_TRUE(fs::exists(base / "pelorin-00000000000000c9"));
  expectForeignFoldersKept(base, log());
  const auto messages = coretest::messagesOf(log());
  ASSERT_FALSE(messages.empty());
  // Four entries each; owner markers are not counted.
  EXPECT_EQ(messages.back(), "Stale temp directory cleanup complete: dirs_removed=5, entries_removed=20");
  // a2 is named in plain form here, not quoted.
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Keeping temp directory of a running Creo session: path=" + pathToUtf8(base / cases[1].name)));
}

// When no temporary-files directory can be found, the base is Creo's working directory: the
// designer's project folder. There a directory goes only when its marker names a finished process.
// Needs a process of its own (the base is resolved once per process).
class StaleCleanupInWorkingDirectory : public CoreTest {};

TEST_F(StaleCleanupInWorkingDirectory, OnlyDirectoriesOfFinishedSessionsGo) {
#ifdef _WIN32
  GTEST_SKIP() << "temp-path failures are injected through the native Win32 stand-in";
#else
  // The base is resolved once per process, so this runs only when the command line selects this
  // suite, for example through a test filter.
  if (coretest::readTextFile("/proc/self/cmdline").find("StaleCleanupInWorkingDirectory") == std::string::npos) {
    GTEST_SKIP() << "needs a process of its own";
  }
  setLevel("DEBUG");
  const fs::path work = workDirectory();
  // With TMPDIR missing and GetTempPathW failing, both temporary-path sources fail, so the working
  // directory becomes the base.
  coretest::setEnvironment("TMPDIR", pathToUtf8(work / "no-such-temp"));
  Win32StandinFail("GetTempPathW", ERROR_ACCESS_DENIED, -1);
  ASSERT_TRUE(baseIsWorkingDirectory());
  ASSERT_TRUE(fs::equivalent(baseTempDirectory(), work));

  const std::optional<ProcessIdentity> self = currentProcessIdentity();
  ASSERT_TRUE(self);
  // In the working directory only a readable marker naming an ended or replaced process leads to
  // removal. No marker and garbage are kept, where under the temporary base they were removed. Two
  // removed directories give 2 × 4 = 8 entries.
  const std::vector<StaleCase> cases = {
      {"pelorin-00000000000000f1", markerOf(0x7FFFFFF0u, 1), false},                        // owner gone
      {"pelorin-00000000000000f2", markerOf(self->processId, self->creationTime + 1), false},  // pid reused
      {"pelorin-00000000000000f3", "", true},                                               // no marker
      {"pelorin-00000000000000f4", "garbage", true},                                        // unreadable
      {"pelorin-00000000000000f5", formatOwnerMarker(*self), true},                         // running owner
  };
  makeForeignFolders(work);

  cleanUpAndCheck(work, cases);

  expectForeignFoldersKept(work, log());
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Keeping temp directory without a readable owner marker in the working directory: path=" +
                      pathToUtf8(work / "pelorin-00000000000000f3")));
  const auto messages = coretest::messagesOf(log());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Stale temp directory cleanup complete: dirs_removed=2, entries_removed=8");
  Win32StandinReset();
#endif
}

#ifndef _WIN32
// Another user's Creo: its process exists, but this user may not query it.
TEST_F(StaleCleanup, OwnerThatMayNotBeQueriedIsTreatedAsRunning) {
  // The marker has this process's id with creation time 1. Once OpenProcess is denied, that owner
  // cannot be checked and the directory is kept. Once queryable, the creation time no longer
  // matches.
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
  // "unrelated" lacks the prefix, so it gets no skip line, and the only message is that nothing
  // stale was found.
  makeDirectory("unrelated");
  cleanupStaleTempDirectories();
  EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{"No stale pelorin temp directories found."});
}

TEST_F(StaleCleanup, RetainPropertyKeepsEverything) {
  // The property stops the whole scan: even a marker-less session directory stays, and only the
  // skipping line is logged.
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
  // These are the Win32 flags for a directory link and for creation without elevation, which needs
  // developer mode. The call returns nonzero on success.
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

// d1 is itself a link named like a session directory, and d2 is a stale directory holding a link
// to outside. Both go, while the file reached through the links stays.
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
  // cmd.exe strips one outer pair of quotes, so the whole command gets an extra pair on Windows.
  // The POSIX shell gets the command without that outer pair.
  const std::string command = "\"\"" + pathToUtf8(helper) + "\" \"" + pathToUtf8(base) + "\"\"";
#ifdef _WIN32
  FILE* process = popen(command.c_str(), "r");
#else
  FILE* process = popen(command.substr(1, command.size() - 2).c_str(), "r");
#endif
  ASSERT_NE(process, nullptr);
  // The helper prints its directory path on one line. The trailing CR and LF are trimmed before
  // the text is read as a path.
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

  // The release file is written before pclose, which waits for the helper to end. All assertions
  // come after this, so the helper is released and reaped even when a check fails.
  coretest::writeTextFile(theirs / "release", "");
  const int status = pclose(process);
  cleanupStaleTempDirectories();

  ASSERT_TRUE(presentWhileRunning) << "helper printed: " << printed;
  EXPECT_EQ(theirs.parent_path(), base);
  EXPECT_TRUE(survived) << "the directory of a running session is kept";
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(theirs)) << "once its process has ended it is stale";
}

// A formatted marker parses back to the same id and creation time. Parsing rejects a missing
// field, an empty value, a negative id, an id too big for 32 bits, a wrong first line and an extra
// line.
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
