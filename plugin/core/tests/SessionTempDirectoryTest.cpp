// The session temporary directory: reuse, rotation, removal, retention, and its failures.
#include "TestSupport.h"

#include "FileMove.h"
#include "Logging.h"
#include "SessionTempDirectory.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

// Returns only the file names of the immediate entries, sorted, so a test can compare them with a
// list of names whatever order the file system lists them in.
std::vector<fs::path> entriesOf(const fs::path& directory) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Set-up resolves the base and drops any directory an earlier test left current, and only then
// switches to DEBUG. Tear-down clears the properties before cleaning up, because a retain setting
// would otherwise make that clean-up skip the removal.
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
  // The messages of every log entry in order, without their tags, for comparing against an exact
  // sequence.
  std::vector<std::string> debugLines() {
    return coretest::messagesOf(log());
  }
};

// A key maps to one directory. The first call creates it under the base with a 16-hex-digit name
// and a marker naming this process. Asking again with the same key returns the same path, and any
// other key removes the old directory, contents included, before making the next one.
TEST_F(SessionTempDirectory, SameKeyReusesTheDirectoryAndANewKeyRotates) {
  const fs::path first = getScopedSessionTempDirectory("model-a");
  EXPECT_TRUE(std::regex_match(pathToUtf8(first.filename()), std::regex("pelorin-[0-9a-f]{16}")));
  EXPECT_TRUE(fs::equivalent(first.parent_path(), coretest::sessionBase()));
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_TRUE(ownerIsRunning(first));
  EXPECT_EQ(getScopedSessionTempDirectory("model-a"), first);
  // A staged file makes the rotation remove a directory that is not empty, so the cleaned line
  // counts one entry more than a fresh directory's removed_entries=1.
  coretest::writeTextFile(first / "staged.prt", "x");

  const fs::path second = getScopedSessionTempDirectory("model-b");
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(second));
  EXPECT_TRUE(ownerIsRunning(second));
  // The old directory is gone, and so is the name used while the new one was being made: the base
  // holds exactly one entry.
  EXPECT_EQ(entriesOf(coretest::sessionBase()), std::vector<fs::path>{second.filename()})
      << "nothing is left under the name a directory was made under";
  // The repeated "model-a" call adds no line between creation and rotation, so reuse is silent
  // even at DEBUG.
  const auto lines = debugLines();
  const std::vector<std::string> expected = {
      "Allocating session temp directory for new scope.",
      "Session temp directory created: path=" + pathToUtf8(first),
      "Session temp scope changed; rotating temp directory.",
      "Session temp directory cleaned for scope switch: path=" + pathToUtf8(first) + ", removed_entries=2",
      "Session temp directory created: path=" + pathToUtf8(second),
  };
  EXPECT_EQ(lines, expected);
}

// Asking again for the current key checks the marker and writes it back in place. It does not
// rotate, and the staged file survives untouched.
TEST_F(SessionTempDirectory, AMarkerRemovedFromTheCurrentDirectoryIsWrittenAgain) {
  const fs::path current = getScopedSessionTempDirectory("k");
  coretest::writeTextFile(current / "bolt.prt.3", "staged");
  fs::remove(current / kOwnerMarkerName);
  EXPECT_EQ(getScopedSessionTempDirectory("k"), current);
  EXPECT_TRUE(ownerIsRunning(current));
  EXPECT_EQ(coretest::readTextFile(current / "bolt.prt.3"), "staged");
}

// "" and "__default__" select one scope, so switching between them never rotates.
TEST_F(SessionTempDirectory, EmptyKeyIsTheDefaultScope) {
  const fs::path empty = getScopedSessionTempDirectory("");
  EXPECT_EQ(getScopedSessionTempDirectory("__default__"), empty);
  EXPECT_EQ(getScopedSessionTempDirectory(""), empty);
}

// The directory is remembered by name: after an outside deletion, the same key makes it again at
// the same path rather than allocating a new one.
TEST_F(SessionTempDirectory, ADirectoryDeletedFromOutsideComesBackUnderTheSameName) {
  const fs::path current = getScopedSessionTempDirectory("k");
  fs::remove_all(current);
  EXPECT_EQ(getScopedSessionTempDirectory("k"), current);
  EXPECT_TRUE(fs::is_directory(current));
  EXPECT_TRUE(ownerIsRunning(current)) << "the owner marker is written again";
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Session temp directory created via ensureExistingDirectory: path=" + pathToUtf8(current)));
}

// A plain file now sits at the remembered path, so the call throws instead of removing the file or
// choosing another name.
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
  // Removes the file so tear-down and later tests do not meet it.
  fs::remove(current);
}

// Clean-up removes the directory and also forgets it. A second clean-up then has nothing to do,
// and the next call for the same key gets a new name.
TEST_F(SessionTempDirectory, CleanupRemovesTheCurrentDirectoryAndForgetsIt) {
  const fs::path current = getScopedSessionTempDirectory("k");
  cleanupSessionTempDirectory();
  EXPECT_FALSE(fs::exists(current));
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Session temp directory cleaned: path=" + pathToUtf8(current) + ", removed_entries=1"));
  // The log file is deleted first so that its absence afterwards proves the second clean-up wrote
  // no line at all.
  fs::remove(logFile());
  cleanupSessionTempDirectory();
  EXPECT_FALSE(fs::exists(logFile())) << "nothing to do, nothing logged";
  EXPECT_NE(getScopedSessionTempDirectory("k"), current);
}

// The copy is left readable by all but writable by none, yet clean-up still removes it. It is
// counted with the marker's entry, giving 2.
TEST_F(SessionTempDirectory, CleanupRemovesReadOnlyCopies) {
  const fs::path current = getScopedSessionTempDirectory("k");
  const fs::path copy = current / "released.prt";
  coretest::writeTextFile(copy, "a released model keeps its read-only attribute on its copy");
  fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  cleanupSessionTempDirectory();
  EXPECT_FALSE(fs::exists(current));
  EXPECT_TRUE(coretest::anyMessageContains(
      log(), "Session temp directory cleaned: path=" + pathToUtf8(current) + ", removed_entries=2"));
}

// "True" with a capital letter still counts as set. Both the rotation to "b" and the clean-up skip
// removal and log the skipping line, so it appears twice.
TEST_F(SessionTempDirectory, RetainPropertyKeepsEveryDirectory) {
  useProperties("pelorin_creo_retain_temp_files=True\n");
  const fs::path first = getScopedSessionTempDirectory("a");
  const fs::path second = getScopedSessionTempDirectory("b");
  cleanupSessionTempDirectory();
  const fs::path third = getScopedSessionTempDirectory("b");
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_TRUE(fs::is_directory(second));
  // Clean-up forgets the current directory even when it keeps it, so asking for "b" again
  // allocates a fresh one.
  EXPECT_NE(third, second) << "a retained directory is no longer current";
  const std::string skipping = "Skipping cleanup as the property pelorin_creo_retain_temp_files is set to true.";
  const auto lines = debugLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), skipping), 2);
  // The kept directories are no longer current, so clean-up would never touch them; the test
  // removes them itself.
  useProperties("");
  for (const fs::path& kept : {first, second}) {
    fs::remove_all(kept);
  }
}

// Only the four letters of "true" in any mix of case are accepted. Digits, synonyms, surrounding
// spaces, inner spaces and extra letters all read as false.
TEST(SessionTempValues, TrueIsOnlyTheWordTrueInAnyCase) {
  for (const char* yes : {"true", "TRUE", "tRuE"}) {
    EXPECT_TRUE(isTrueValue(yes)) << yes;
  }
  for (const char* no : {"1", "yes", "on", "", " true", "true ", "tr ue", "truee"}) {
    EXPECT_FALSE(isTrueValue(no)) << no;
  }
}

// 2000 ids each match 16 lower-case hex digits, and the set keeps all 2000, so no two in the
// sample repeat.
TEST(SessionTempValues, SessionIdsAreSixteenLowerHexDigitsAndDistinct) {
  std::set<std::string> ids;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = makeSessionId();
    ASSERT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 2000u);
}

// A directory whose owner marker could not be written is never used: another Creo's start-up
// would take it for stale.
TEST_F(SessionTempDirectory, ADirectoryWithoutItsOwnerMarkerIsNotUsed) {
#ifdef _WIN32
  GTEST_SKIP() << "file failures are injected through the native Win32 stand-in";
#else
  const fs::path base = coretest::sessionBase();
  setLevel("INFO");  // no log line opens a file before the marker does
  const std::string failed = "Failed to write the owner marker of a new session temp directory; not using it. path=";
  // Collects the part after the fixed prefix of each WARNING whose message starts with it (rfind
  // at 0 is a starts-with test), leaving only the quoted path.
  const auto markerWarnings = [&] {
    std::vector<std::string> found;
    for (const coretest::LogEntry& entry : log()) {
      const std::string message = coretest::messagesOf({entry})[0];
      if (entry.tag == "WARNING" && message.rfind(failed, 0) == 0) {
        found.push_back(message.substr(failed.size()));
      }
    }
    return found;
  };

  // With the marker's CreateFileW made to fail, the first call still returns a marked directory.
  // The unmarked one is removed and another name is tried, so only one directory remains under the
  // base.
  Win32StandinFail("CreateFileW", ERROR_ACCESS_DENIED, 1);
  const fs::path made = getScopedSessionTempDirectory("k");
  EXPECT_TRUE(ownerIsRunning(made));
  EXPECT_EQ(entriesOf(base), std::vector<fs::path>{made.filename()}) << "the unmarked directory is gone";
  const auto warnings = markerWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  // The dropped directory is named in quoted form: a quote character, then a path under the base.
  EXPECT_EQ(warnings[0].rfind("\"" + pathToUtf8(base), 0), 0u) << warnings[0];

  // Made again after a deletion from outside: a failed marker fails the call.
  fs::remove_all(made);
  // Emptying the log makes the later count cover only this second attempt.
  fs::remove(logFile());
  Win32StandinFail("CreateFileW", ERROR_ACCESS_DENIED, 1);
  // When the remembered name is made again, a failed marker does not lead to another name; the
  // call throws instead.
  try {
    getScopedSessionTempDirectory("k");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to create session temp directory.");
  }
  EXPECT_EQ(markerWarnings().size(), 1u);
  // The directory made again without its marker was removed, leaving the base empty.
  EXPECT_TRUE(entriesOf(base).empty());
  // The scope still holds the same name, so with no failure injected the next call restores it and
  // marks it.
  EXPECT_EQ(getScopedSessionTempDirectory("k"), made);
  EXPECT_TRUE(ownerIsRunning(made));
  coretest::resetWin32Standin();
#endif
}

// The name is taken only by a rename that never replaces: a directory already there under the
// next name is skipped silently, a file there makes the attempt log its retry.
TEST_F(SessionTempDirectory, ANameInUseIsNeverTakenOver) {
  const fs::path base = coretest::sessionBase();
  const fs::path other = base / "pelorin-00000000000000aa";
  fs::create_directories(other);
  coretest::writeTextFile(other / "theirs.prt", "theirs");
  std::error_code error;
  // Both a directory and a plain file at the target make the move fail with an error
  // nameAlreadyTaken recognises, and in each case the target's content is unchanged.
  EXPECT_FALSE(moveWithoutReplacing(getScopedSessionTempDirectory("k"), other, error));
  EXPECT_TRUE(nameAlreadyTaken(error)) << error.value();
  EXPECT_EQ(coretest::readTextFile(other / "theirs.prt"), "theirs");

  const fs::path file = base / "pelorin-00000000000000ab";
  coretest::writeTextFile(file, "a file");
  EXPECT_FALSE(moveWithoutReplacing(getScopedSessionTempDirectory("k"), file, error));
  EXPECT_TRUE(nameAlreadyTaken(error)) << error.value();
  EXPECT_EQ(coretest::readTextFile(file), "a file");
  fs::remove_all(other);
  fs::remove(file);
}

// Replacing the base with a plain file makes every candidate creation under it fail, so allocation
// runs out of attempts.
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
  // The base is restored before any ASSERT can return early, so a failing check cannot leave later
  // tests with a file in place of the base.
  fs::remove(base);
  fs::rename(aside, base);
  EXPECT_TRUE(threw);
  const auto entries = log();
  const auto retries = std::count_if(entries.begin(), entries.end(), [](const coretest::LogEntry& e) {
    return e.tag == "WARNING" && e.message.find("Failed creating candidate session temp directory; retrying. code=") !=
                                     std::string::npos;
  });
  // One retry warning for each of the 32 candidates, then a single ERROR as the final entry.
  EXPECT_EQ(retries, 32);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().tag, "ERROR");
  EXPECT_EQ(coretest::messagesOf({entries.back()})[0],
            "Unable to allocate a unique session temp directory after max attempts.");
  // Exhausted attempts are not remembered; with the base back, the next call succeeds.
  EXPECT_TRUE(fs::is_directory(getScopedSessionTempDirectory("k"))) << "the next call tries again";
}

// The fallbacks name their path in its quoted form; only the GetTempPathW answer is plain.
TEST_F(SessionTempDirectory, BaseFallsBackWhenTheTempPathCallFails) {
#ifdef _WIN32
  GTEST_SKIP() << "GetTempPathW failures are injected through the native Win32 stand-in";
#else
  const std::string missingTemp = pathToUtf8(workDirectory() / "no-such-temp");
  // tmpdir null leaves TMPDIR as it is. tags and prefixes list the expected entries in order, and
  // expected is the directory the base must resolve to.
  struct Case {
    const char* tmpdir;
    std::vector<std::string> tags;
    std::vector<std::string> prefixes;  // each message is its prefix and the quoted path
    fs::path expected;
  };
  // Case one: only GetTempPathW fails (code 5, access denied), and std::filesystem supplies the
  // base. Case two: TMPDIR also points at a missing directory, the std::filesystem fallback fails
  // too, and the working directory is used.
  const std::vector<Case> cases = {
      {nullptr,
       {"WARNING", "DEBUG"},
       {"GetTempPathW failed; using std::filesystem fallback. last_error=5",
        "Resolved base temp directory via std::filesystem::temp_directory_path: path="},
       fs::temp_directory_path()},
      {missingTemp.c_str(),
       {"WARNING", "WARNING", "WARNING"},
       {"GetTempPathW failed; using std::filesystem fallback. last_error=5",
        "std::filesystem::temp_directory_path failed. code=",
        "Falling back to current working directory for temp files: path="},
       workDirectory()},
  };
  // TMPDIR is saved here and written back after each case so later cases and tests see the
  // original value.
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous == nullptr ? "" : previous;
  for (const Case& c : cases) {
    if (c.tmpdir != nullptr) {
      coretest::setEnvironment("TMPDIR", c.tmpdir);
    }
    // Each case starts from an empty log, so the entries counted are only those of this
    // resolution.
    fs::remove(logFile());
    Win32StandinFail("GetTempPathW", ERROR_ACCESS_DENIED, 1);
    const fs::path base = resolveBaseTempDirectory();
    // The injection and TMPDIR are undone before the ASSERT below, which would otherwise return
    // with them still in effect.
    coretest::resetWin32Standin();
    coretest::setEnvironment("TMPDIR", saved);
    EXPECT_TRUE(fs::equivalent(base, c.expected)) << base;
    const auto entries = log();
    ASSERT_EQ(entries.size(), c.tags.size());
    const auto messages = coretest::messagesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].tag, c.tags[i]) << messages[i];
      EXPECT_EQ(messages[i].rfind(c.prefixes[i], 0), 0u) << messages[i];
    }
    // The first message is the bare prefix, with no path. The last is its prefix followed by the
    // resolved base in quoted form.
    EXPECT_EQ(messages.front(), c.prefixes.front());
    EXPECT_EQ(messages.back(), c.prefixes.back() + logdetail::quotedPath(base));
  }
#endif
}

// Makes removing the directory's content fail while it lives: a file inside is held open without
// delete sharing (Windows), or the directory is made immutable, else read-only (Linux).
class RemovalBlocker {
 public:
  // On Windows, held.prt is opened without FILE_SHARE_DELETE, so deleting it fails while the
  // handle is open. On Linux the immutable flag is tried first. Failing that, a user other than
  // root drops write permission on the directory; root is skipped because permission bits do not
  // stop root.
  explicit RemovalBlocker(const fs::path& directory) : directory_(directory) {
    const fs::path file = directory / "held.prt";
    coretest::writeTextFile(file, "held");
#ifdef _WIN32
    handle_ = CreateFileW(pathToWide(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    active_ = handle_ != INVALID_HANDLE_VALUE;
#else
    immutable_ = setImmutable(true);
    if (!immutable_ && geteuid() != 0) {
      fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
      readOnly_ = true;
    }
    active_ = immutable_ || readOnly_;
#endif
  }
  // Undoes whichever block took effect, so the directory can be removed afterwards.
  ~RemovalBlocker() {
#ifdef _WIN32
    if (active_) {
      CloseHandle(handle_);
    }
#else
    if (immutable_) {
      setImmutable(false);
    }
    if (readOnly_) {
      fs::permissions(directory_, fs::perms::owner_all);
    }
#endif
  }
  // Copying is deleted because two copies would each close the handle or restore the flags.
  RemovalBlocker(const RemovalBlocker&) = delete;
  RemovalBlocker& operator=(const RemovalBlocker&) = delete;
  bool active() const { return active_; }

 private:
#ifndef _WIN32
  // Reads the directory's inode flags, sets or clears FS_IMMUTABLE_FL and writes them back. It
  // returns false if the open or either ioctl fails, and closes the descriptor in every case after
  // a successful open.
  bool setImmutable(bool on) {
    const int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
      return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }
  bool immutable_ = false;
  bool readOnly_ = false;
#else
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
  fs::path directory_;
  bool active_ = false;
};

// What a case did: the WARNING it expects (a prefix, then the quoted path and ", code="), or
// nothing when removals cannot be made to fail here.
struct PathFailure {
  // prefix is the message text up to the path; path is the directory the warning must name.
  std::string prefix;
  fs::path path;
};

// name becomes the test-name suffix. run sets up and triggers one failure, returning nullopt when
// no blocker could be made active.
struct PathFailureCase {
  const char* name;
  std::function<std::optional<PathFailure>()> run;
};

class PathFailureLines : public SessionTempDirectory, public ::testing::WithParamInterface<PathFailureCase> {};

// Runs the case, then looks for a WARNING beginning with its prefix, the quoted path and ",
// code=".
TEST_P(PathFailureLines, NameThePathInItsQuotedForm) {
  const std::optional<PathFailure> failure = GetParam().run();
  if (!failure) {
    GTEST_SKIP() << "removals cannot be made to fail for this user on this file system";
  }
  const std::string expected = failure->prefix + logdetail::quotedPath(failure->path) + ", code=";
  const auto entries = log();
  const bool found = std::any_of(entries.begin(), entries.end(), [&](const coretest::LogEntry& e) {
    return e.tag == "WARNING" && coretest::messagesOf({e})[0].rfind(expected, 0) == 0;
  });
  EXPECT_TRUE(found) << "no WARNING beginning with " << expected;
}

// The Rotation, Cleanup and Stale cases block removal of a directory's content. Create instead
// puts a file in place of the base so that making a directory fails.
INSTANTIATE_TEST_SUITE_P(
    Failures, PathFailureLines,
    ::testing::Values(
        PathFailureCase{"Rotation",
                        []() -> std::optional<PathFailure> {
                          const fs::path old = getScopedSessionTempDirectory("a");
                          // The blocker lives until the lambda returns, so rotation to "b" meets
                          // an old directory it cannot remove, yet it still hands out a new one.
                          RemovalBlocker blocker(old);
                          if (!blocker.active()) {
                            return std::nullopt;
                          }
                          EXPECT_NE(getScopedSessionTempDirectory("b"), old);
                          return PathFailure{"Failed to remove previous scoped temp directory. path=", old};
                        }},
        PathFailureCase{"Cleanup",
                        []() -> std::optional<PathFailure> {
                          const fs::path current = getScopedSessionTempDirectory("a");
                          {
                            // The inner scope releases the blocker before the next call, so the
                            // test shows the unremoved directory is still current.
                            RemovalBlocker blocker(current);
                            if (!blocker.active()) {
                              return std::nullopt;
                            }
                            cleanupSessionTempDirectory();
                          }
                          EXPECT_EQ(getScopedSessionTempDirectory("a"), current)
                              << "a directory not removed stays current";
                          return PathFailure{"Failed to remove session temp directory. path=", current};
                        }},
        PathFailureCase{"Stale",
                        []() -> std::optional<PathFailure> {
                          // A session-form name with no marker counts as stale under the temporary
                          // base, so start-up clean-up tries to remove it.
                          const fs::path stale = coretest::sessionBase() / "pelorin-00000000000000e1";
                          fs::create_directories(stale);
                          {
                            RemovalBlocker blocker(stale);
                            if (!blocker.active()) {
                              fs::remove_all(stale);
                              return std::nullopt;
                            }
                            cleanupStaleTempDirectories();
                          }
                          fs::remove_all(stale);
                          return PathFailure{"Failed to remove stale temp directory: path=", stale};
                        }},
        PathFailureCase{"Create",
                        []() -> std::optional<PathFailure> {
                          const fs::path current = getScopedSessionTempDirectory("a");
                          const fs::path base = coretest::sessionBase();
                          const fs::path aside = base.string() + "-aside";
                          // The current directory is removed and the base turned into a file, so
                          // making it again under the same name fails and that path is named.
                          fs::remove_all(current);
                          fs::rename(base, aside);
                          coretest::writeTextFile(base, "a file where the base directory was");
                          EXPECT_THROW(getScopedSessionTempDirectory("a"), std::runtime_error);
                          fs::remove(base);
                          fs::rename(aside, base);
                          return PathFailure{"Session temp directory create failed: path=", current};
                        }}),
    [](const ::testing::TestParamInfo<PathFailureCase>& info) { return info.param.name; });

// Each of 20 rounds starts with no current directory, and 8 threads race to create the "shared"
// scope. Every thread must get the same path. Each slot of seen is written by one thread and read
// only after the joins.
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

// Another Creo starting beside this one cleans the same base while this session makes new
// directories: it must never find one of them without its owner marker.
TEST_F(SessionTempDirectory, ThreadsOfAnotherStartUpNeverTakeANewDirectory) {
  setLevel("INFO");
  std::atomic<bool> done{false};
  // Runs start-up clean-up in a loop on the same base until done is set.
  std::thread otherStartUp([&done] {
    while (!done.load()) {
      cleanupStaleTempDirectories();
    }
  });
  int lost = 0;
  // A new key each round forces 300 rotations, each making a directory while the other thread
  // scans. Every returned directory must exist and carry a running marker.
  for (int round = 0; round < 300; ++round) {
    const fs::path made = getScopedSessionTempDirectory("scope-" + std::to_string(round));
    if (!fs::is_directory(made) || !ownerIsRunning(made)) {
      ++lost;
    }
  }
  done = true;
  otherStartUp.join();
  EXPECT_EQ(lost, 0);
}

}  // namespace
