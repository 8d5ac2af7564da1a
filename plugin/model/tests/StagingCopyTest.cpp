// copyIntoStaging: what it makes, what it replaces, and what must survive it (the designer's
// files behind a link or a hard link, a directory or pipe planted at the target, the source).
#include "model/StagingCopy.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

class StagingCopy : public ::testing::Test {
 protected:
  // Each test gets a designer folder holding the source model and a notes file that no copy may
  // change, plus an empty staging folder.
  StagingCopy() {
    fs::create_directories(designer());
    fs::create_directories(staging());
    coretest::writeTextFile(source(), "model file");
    coretest::writeTextFile(notes(), "designer's notes");
  }
  fs::path designer() const { return scratch_.path() / "designer"; }
  fs::path staging() const { return scratch_.path() / "staging"; }
  fs::path source() const { return designer() / "bolt.prt.3"; }
  fs::path notes() const { return designer() / "notes.txt"; }
  fs::path target() const { return staging() / "bolt.prt.3"; }

 private:
  coretest::ScratchDirectory scratch_{"staging-copy"};
};

TEST_F(StagingCopy, CopiesAnyContentExactly) {
  // The content is 300 KiB plus 17 bytes, and each byte is (i*131) % 251; for i=2 that is 11, and
  // i=0 gives a zero byte. A copy that stops at a NUL or a buffer boundary therefore shows up as a
  // mismatch.
  std::string large(300 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>((i * 131) % 251);
  }
  for (const std::string& content : {std::string(), std::string("x"), large}) {
    coretest::writeTextFile(source(), content);
    // Removing the target first makes each pass a fresh copy rather than a replacement.
    fs::remove(target());
    copyIntoStaging(source(), target());
    EXPECT_EQ(coretest::readTextFile(target()), content) << content.size() << " bytes";
    EXPECT_EQ(coretest::readTextFile(source()), content);
  }
}

#ifndef _WIN32
// A designer's folder on another file system than the staging directory (the kernel's in-place
// copy refuses that; the copy must still be whole).
TEST_F(StagingCopy, CopiesFromAnotherFileSystem) {
  // /dev/shm is the memory file system taken to lie apart from the scratch folder; where it is
  // absent, the test is skipped instead of failed.
  const fs::path memory = "/dev/shm";
  if (!fs::is_directory(memory)) {
    GTEST_SKIP() << "no memory file system here";
  }
  // The process id keeps concurrent runs from sharing one directory.
  const fs::path elsewhere = memory / ("staging-copy-" + std::to_string(::getpid()));
  fs::create_directories(elsewhere);
  const std::string content(200 * 1024 + 3, 'm');
  coretest::writeTextFile(elsewhere / "gear.prt.2", content);
  copyIntoStaging(elsewhere / "gear.prt.2", staging() / "gear.prt.2");
  // The source is deleted before the staged file is read, so a target that depends on the source
  // in any way would fail the check.
  fs::remove_all(elsewhere);
  EXPECT_EQ(coretest::readTextFile(staging() / "gear.prt.2"), content);
}
#endif

// What lies at the target before the copy; the copy replaces it (never writing through it) and
// the designer's notes are never written.
TEST_F(StagingCopy, ReplacesAFileOrLinkAtTheTargetWithoutWritingThroughIt) {
  struct Case {
    const char* name;
    // A plant that returns false could not create its link on this platform, and that case is
    // reported and skipped.
    std::function<bool(const fs::path& target, const fs::path& notes)> plant;  // false: not possible here
  };
  const Case cases[] = {
      {"an earlier copy",
       [](const fs::path& target, const fs::path&) {
         coretest::writeTextFile(target, "earlier copy");
         return true;
       }},
      {"a hard link to the notes",
       [](const fs::path& target, const fs::path& notes) {
         std::error_code error;
         fs::create_hard_link(notes, target, error);
         return !error;
       }},
      {"a link to the notes",
       [](const fs::path& target, const fs::path& notes) {
         std::error_code error;
         fs::create_symlink(notes, target, error);
         return !error;
       }},
      {"a link to nowhere",
       [](const fs::path& target, const fs::path& notes) {
         std::error_code error;
         fs::create_symlink(notes.parent_path() / "missing.txt", target, error);
         return !error;
       }},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    // Errors are ignored because the target may not exist yet.
    fs::remove(target(), ignored);
    if (!c.plant(target(), notes())) {
      std::cout << "skipped here: " << c.name << '\n';
      continue;
    }
    copyIntoStaging(source(), target());
    // The target must end up a plain file holding the model text. Unchanged notes show that
    // nothing was written through a hard link or symlink, and an absent missing.txt shows that a
    // dangling link was not followed.
    EXPECT_FALSE(fs::is_symlink(target())) << c.name;
    EXPECT_EQ(coretest::readTextFile(target()), "model file") << c.name;
    EXPECT_EQ(coretest::readTextFile(notes()), "designer's notes") << c.name;
    EXPECT_FALSE(fs::exists(designer() / "missing.txt")) << c.name;
  }
}

// A copy staged from a read-only file carries that mode or attribute; a later copy still replaces it.
TEST_F(StagingCopy, ReplacesAReadOnlyEarlierCopy) {
  // Write bits are removed for every class, so the first staged copy may arrive read-only; the
  // second copy must still replace it.
  const fs::path locked = designer() / "locked.prt.1";
  coretest::writeTextFile(locked, "locked model");
  fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  copyIntoStaging(locked, target());
  copyIntoStaging(source(), target());
  EXPECT_EQ(coretest::readTextFile(target()), "model file");
  // Owner write is restored so the file can be removed again.
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(StagingCopy, RefusesWhatIsNoFileAndTheSourceItself) {
  struct Case {
    const char* name;
    std::function<bool()> plant;
    std::function<void()> check;
  };
  // kept lies inside the directory planted at the target, so if it survives, a refused copy did
  // not clear that directory.
  const fs::path kept = target() / "kept.txt";
  const Case cases[] = {
      {"a directory with a file in it",
       [&] {
         fs::create_directories(target());
         coretest::writeTextFile(kept, "kept");
         return true;
       },
       [&] { EXPECT_EQ(coretest::readTextFile(kept), "kept"); }},
      {"an empty directory",
       [&] { return fs::create_directory(target()); },
       [&] { EXPECT_TRUE(fs::is_directory(target())); }},
      {"a hard link to the source",
       [&] {
         std::error_code error;
         fs::create_hard_link(source(), target(), error);
         return !error;
       },
       [&] { EXPECT_EQ(coretest::readTextFile(source()), "model file"); }},
#ifndef _WIN32
      {"a pipe", [&] { return ::mkfifo(target().c_str(), 0600) == 0; },
       [&] { EXPECT_EQ(fs::symlink_status(target()).type(), fs::file_type::fifo); }},
#endif
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    // remove_all is needed because earlier cases leave a directory at the target.
    fs::remove_all(target(), ignored);
    if (!c.plant()) {
      std::cout << "skipped here: " << c.name << '\n';
      continue;
    }
    // Each planted non-file, and a hard link to the source, must throw filesystem_error; check
    // then confirms that the planted object or the source is intact.
    EXPECT_THROW(copyIntoStaging(source(), target()), fs::filesystem_error) << c.name;
    c.check();
  }
  // Copying a file onto itself must throw and leave the source text whole.
  EXPECT_THROW(copyIntoStaging(source(), source()), fs::filesystem_error);
  EXPECT_EQ(coretest::readTextFile(source()), "model file");
}

TEST_F(StagingCopy, AMissingOrUnreadableSourceLeavesNothingAtTheTarget) {
  EXPECT_THROW(copyIntoStaging(designer() / "missing.prt.1", target()), fs::filesystem_error);
  // symlink_status makes even a dangling link left at the target count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target())));
  // The staging directory used as a source is not a regular file, so it must be refused without
  // creating a target.
  EXPECT_THROW(copyIntoStaging(staging(), target()), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(fs::symlink_status(target())));
#ifndef _WIN32
  // A pipe in the designer's folder is refused at once, not waited on.
  const fs::path pipe = designer() / "pipe.prt.1";
  // ASSERT ends the test if the pipe cannot be made, because the lines after it need it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(copyIntoStaging(pipe, target()), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(fs::symlink_status(target())));
#endif
}

}  // namespace
