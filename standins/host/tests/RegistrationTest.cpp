// The registration file as Creo's protk.dat: fields, paths, and the errors a user needs to fix it.
#include "Registration.h"

#include "Platform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace creohost {
namespace {

namespace fs = std::filesystem;

// Every relative path in a parsed file is joined to this absolute base, so the expected values
// below are built from it too. fs::absolute anchors it to the working directory at static
// initialisation.
const fs::path kBase = fs::absolute(fs::path("apps") / "pelorin");

TEST(Registration, ReadsEveryField) {
  // This is the plain lower-case, LF-ended form with every field set. The two path fields come
  // back joined to the base, and the TRUE/FALSE values come back as booleans.
  const Registration r = parseRegistration(
      "name pelorin-creo\n"
      "startup dll\n"
      "exec_file pelorin-creo.dll\n"
      "text_dir text\n"
      "allow_stop TRUE\n"
      "delay_start FALSE\n"
      "end\n",
      kBase);
  EXPECT_EQ(r.name, "pelorin-creo");
  EXPECT_EQ(r.startup, "dll");
  EXPECT_EQ(r.execFile, kBase / "pelorin-creo.dll");
  EXPECT_EQ(r.textDir, kBase / "text");
  EXPECT_TRUE(r.allowStop);
  EXPECT_FALSE(r.delayStart);
}

TEST(Registration, ToleratesCreoStyleVariations) {
  // Upper-case keywords, CRLF endings, comments, blank lines, tabs, a quoted path with spaces,
  // bare flags, Windows separators and an informative revision line.
  const Registration r = parseRegistration(
      "! written by the installer\r\n"
      "\r\n"
      "NAME\tPelorin Creo\r\n"
      "STARTUP DLL\r\n"
      "EXEC_FILE \"bin dir\\pelorin-creo.dll\"\r\n"
      "TEXT_DIR   text\r\n"
      "# a comment\r\n"
      "ALLOW_STOP\r\n"
      "delay_start\r\n"
      "revision 9.0\r\n"
      "END\r\n",
      kBase);
  EXPECT_EQ(r.name, "Pelorin Creo");
  // The expectation passes the backslash path through nativeSeparators and pathFromUtf8, so it
  // holds on both Windows and POSIX. The quotes are stripped and the inner space is kept.
  EXPECT_EQ(r.execFile, kBase / pathFromUtf8(nativeSeparators("bin dir\\pelorin-creo.dll")));
  EXPECT_EQ(r.textDir, kBase / "text");
  // A bare flag with no value counts as TRUE, as both allow_stop and delay_start show. The
  // revision line is accepted without an error.
  EXPECT_TRUE(r.allowStop);
  EXPECT_TRUE(r.delayStart);
}

TEST(Registration, KeepsAbsolutePaths) {
  const fs::path dll = fs::absolute(fs::path("elsewhere") / "app.dll");
  const fs::path text = fs::absolute(fs::path("elsewhere") / "text");
  // Absolute values are written into the text with pathToUtf8 and must come back unchanged rather
  // than joined to kBase.
  const Registration r = parseRegistration("name a\nstartup dll\nexec_file " + pathToUtf8(dll) + "\ntext_dir " +
                                               pathToUtf8(text) + "\nend\n",
                                           kBase);
  EXPECT_EQ(r.execFile, dll);
  EXPECT_EQ(r.textDir, text);
}

// what names the generated test, text is the whole file content, and message is the exact error
// text expected.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;
};

class BadRegistration : public ::testing::TestWithParam<BadCase> {};

// The case passes only when RegistrationError carries exactly the message. A successful parse
// reaches FAIL, and any other exception type escapes and fails the test.
TEST_P(BadRegistration, SaysWhatIsWrong) {
  try {
    parseRegistration(GetParam().text, kBase);
    FAIL() << "accepted";
  } catch (const RegistrationError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

constexpr char kHead[] = "name a\nstartup dll\n";

// Line-level problems carry a "line N:" prefix and are reported even before "end" is reached, as
// the unknown-field case shows. Missing fields get no line number, and empty text reports name
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRegistration,
    ::testing::Values(
        BadCase{"empty", "", "missing field \"name\""},
        BadCase{"no exec_file", "name a\nstartup dll\ntext_dir t\nend\n", "missing field \"exec_file\""},
        BadCase{"no text_dir", "name a\nstartup dll\nexec_file a.dll\nend\n", "missing field \"text_dir\""},
        BadCase{"no startup", "name a\nexec_file a.dll\ntext_dir t\nend\n", "missing field \"startup\""},
        BadCase{"no end", "name a\nstartup dll\nexec_file a.dll\ntext_dir t\n", "missing \"end\""},
        BadCase{"unknown field", "name a\nstartup dll\nexecfile a.dll\n", "line 3: unknown field \"execfile\""},
        BadCase{"empty value", "name a\nstartup dll\nexec_file\n", "line 3: exec_file needs a value"},
        BadCase{"empty quoted value", "name \"\"\n", "line 1: name needs a value"},
        BadCase{"not a dll", "name a\nstartup spawn\n", "line 2: startup \"spawn\" is not supported (only dll)"},
        BadCase{"twice", "name a\nname b\n", "line 2: name given twice"},
        BadCase{"bad flag", "name a\nallow_stop maybe\n", "line 2: allow_stop takes TRUE or FALSE, not \"maybe\""},
        BadCase{"second application",
                "name a\nstartup dll\nexec_file a.dll\ntext_dir t\nend\nname b\n",
                "line 6: text after \"end\" (only one application per file)"},
        BadCase{"end with value", "name a\nend now\n", "line 2: end takes no value"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        // Each case's what becomes a valid test name, for example "no exec_file" gives
        // "no_exec_file". The unsigned char cast keeps isalnum defined for bytes above 127.
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST(Registration, FileErrorsNameTheFile) {
  // The process id in the folder name keeps concurrent test processes from sharing or deleting
  // each other's file.
  const fs::path folder = fs::temp_directory_path() / ("creo-host-registration-" + std::to_string(processId()));
  fs::create_directories(folder);
  const fs::path file = folder / "protk.dat";
  {
    // Binary mode keeps the "\n" endings exactly as written on Windows. The inner scope closes the
    // stream, so the file is flushed before it is read.
    std::ofstream out(file, std::ios::binary);
    out << kHead << "text_dir text\nend\n";
  }
  try {
    // The file lacks exec_file. readRegistration prefixes the parser's message with the file path
    // and a colon.
    readRegistration(file);
    FAIL() << "accepted";
  } catch (const RegistrationError& error) {
    EXPECT_EQ(std::string(error.what()), pathToUtf8(file) + ": missing field \"exec_file\"");
  }
  try {
    // A file that does not exist yields a RegistrationError ending in "cannot be read" rather than
    // a filesystem exception.
    readRegistration(folder / "absent.dat");
    FAIL() << "read a missing file";
  } catch (const RegistrationError& error) {
    EXPECT_EQ(std::string(error.what()), pathToUtf8(folder / "absent.dat") + ": cannot be read");
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace creohost
