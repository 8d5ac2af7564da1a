// The start and stop entries against the simulated Creo session: the start-up order, every
// failure row, the ribbon command, and the stop entry's clean-up.
#include "TestSupport.h"

#include "PelorinProperties.h"
#include "SessionManager.h"
#include "SessionTempDirectory.h"
#include "WideText.h"

#include <creo_standin/Calls.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <pfcGlobal.h>

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <functional>

using coretest::CoreTest;
namespace cs = creostandin;
namespace fs = std::filesystem;

namespace {

// The name the start entry registers its command under. The tests look it up, press it, and
// pre-register it to force the duplicate-command failure.
constexpr char kCommand[] = "pelorinRibbonButton";

int start() {
  char version[] = "9.0.0.0";
  char build[] = "M070";
  char program[] = "xtop";
  char* argv[] = {program, nullptr};
  // Zero-filled, so errbuf[0] stays L'\0' unless the entry writes something into the buffer.
  wchar_t errbuf[80] = {};
  const int result = initializePlugin(1, argv, version, build, errbuf);
  EXPECT_EQ(errbuf[0], L'\0') << "nothing is written into the error buffer";
  return result;
}

// Every test starts from a reset simulated world, an emptied session temp area and the plug-in's
// resource directory as the text directory.
class StartEntry : public CoreTest {
 protected:
  StartEntry() {
    baseTempDirectory();
    cleanupSessionTempDirectory();
    cs::resetWorld();
    cs::setTextDirectory(PELORIN_RESOURCES_DIR);
    // Must match the build passed by start(), since the expected line "Creo Runtime: version=M070"
    // is read back from the session's date code.
    cs::setDisplayDateCode("M070");
    cs::markUiThread();
  }
  // Resets the world and the injected Win32 failures again, so the hidden resources and faults of
  // one failure case never reach the next test.
  ~StartEntry() override {
    cs::resetWorld();
    coretest::resetWin32Standin();
  }
  // Keeps only the ERROR lines, in file order; each failure case expects exactly one of them.
  std::vector<coretest::LogEntry> errors() {
    std::vector<coretest::LogEntry> found;
    for (const auto& entry : log()) {
      if (entry.tag == "ERROR") {
        found.push_back(entry);
      }
    }
    return found;
  }
};

TEST_F(StartEntry, StartsInOrderAndCreatesTheRibbonCommand) {
  // DEBUG makes every start-up line visible. useProperties also deletes the log, so the list below
  // begins with the entry's first line.
  useProperties("pelorin_creo_log_level=DEBUG\n");
  const fs::path properties = workDirectory() / "pelorin.properties";
  ASSERT_EQ(start(), 0);
  // Compared by file identity rather than by text, since the loaded path may be spelled
  // differently from workDirectory() / "pelorin.properties".
  EXPECT_TRUE(fs::equivalent(PelorinProperties::loadedPath(), properties));
  // The complete start-up order at DEBUG; adding, dropping or moving a line in the start entry
  // breaks this list.
  const std::vector<std::string> expected = {
      "Pelorin integration initialization started.",
      "pelorin.properties loaded from: " + pathToUtf8(PelorinProperties::loadedPath()),
      "Log level set to DEBUG (properties)",
      "Verifying packaged nubrix runtime is available.",
      "Cleaning up stale temp directories from previous sessions.",
      "No stale pelorin temp directories found.",
      "Initializing ribbon command and UI.",
      "Creo Runtime: version=M070",
      "Creo Integration: version=1.0.0, creo_version=9.0.0.0",
      "Pelorin integration initialization complete.",
  };
  EXPECT_EQ(coretest::messagesOf(log()), expected);

  const auto command = cs::commandInfo(kCommand);
  ASSERT_TRUE(command);
  EXPECT_TRUE(command->designated);
  EXPECT_EQ(command->messageFile, "pelorin_msg.txt");
  EXPECT_EQ(command->labelKey, "PELORIN_RIBBON_LABEL");
  EXPECT_EQ(command->helpKey, "PELORIN_RIBBON_HELP");
  EXPECT_EQ(command->descriptionKey, "PELORIN_RIBBON_DESCRIPTION");
  EXPECT_EQ(command->icon, "pelorin_logo_toolbar.png");
  // The only reference left is the command's own, so the start entry released every reference it
  // took while registering.
  EXPECT_EQ(command->listenerReferences, 1) << "only the command holds the listener";
  EXPECT_EQ(cs::ribbonInfo().files, std::vector<std::string>{"toolkitribbonui.rbn"});
  EXPECT_EQ(cs::outstandingSessionHandles(), 0) << "the start entry releases its own handles";

  // A press reaches the command's listener; with a session and its user at hand it opens the
  // upload road, which here finds no model open.
  fs::remove(logFile());
  // Tokens plus a user send the command down the already-authenticated branch instead of a
  // sign-in.
  sessionManager().setTokens(NubrixLocalAuthTokens{"access", "refresh", "2030-01-01T00:00:00Z"});
  sessionManager().setUser(NubrixUser{});
  EXPECT_TRUE(cs::pressCommand(kCommand));
  // Cleared before the log is checked so no session survives into later tests; the press has
  // already finished logging.
  sessionManager().clear();
  // The upload dialog opens first, model preparation then finds no model, and the generic error
  // dialog reports the failure instead of showing the upload dialog.
  EXPECT_EQ(coretest::messagesOf(log()),
            (std::vector<std::string>{"Pelorin integration command invoked.", "Checking existing session state.",
                                      "User already authenticated. Opening upload dialog.",
                                      "Upload dialog opened.", "No current model is active during model preparation.",
                                      "Model preparation failed; upload dialog will not be shown.",
                                      "Generic error dialog opened.", "Generic error dialog closed."}));
}

// The CoreTest constructor loaded properties from an empty directory, so only the three INFO lines
// appear; the DEBUG lines of the first test stay hidden at the default level.
TEST_F(StartEntry, WithoutAPropertiesFileTheDefaultsApply) {
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(coretest::messagesOf(log()),
            (std::vector<std::string>{"Pelorin integration initialization started.",
                                      "pelorin.properties not found, using defaults.",
                                      "Pelorin integration initialization complete."}));
}

// The level line is still written at ERROR, as the third message, but every later INFO line,
// including the completion line, is suppressed.
TEST_F(StartEntry, PropertyLevelErrorSilencesTheLaterLines) {
  useProperties("pelorin_creo_log_level=error\n");
  ASSERT_EQ(start(), 0);
  const auto messages = coretest::messagesOf(log());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], "Log level set to ERROR (properties)");
}

// name becomes the test-name suffix, arrange plants one fault before start() runs, and error is
// the single ERROR message expected.
struct FailureRow {
  const char* name;
  std::function<void()> arrange;
  std::string error;
};

class StartEntryFailure : public StartEntry, public ::testing::WithParamInterface<FailureRow> {};

// Each case must return 1, log exactly its own error, never log completion, and release every
// session handle.
TEST_P(StartEntryFailure, LogsOneErrorAndReturnsOne) {
  GetParam().arrange();
  EXPECT_EQ(start(), 1);
  const auto found = errors();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(coretest::messagesOf(found)[0], GetParam().error);
  EXPECT_FALSE(coretest::anyMessageContains(log(), "initialization complete"));
  EXPECT_EQ(cs::outstandingSessionHandles(), 0);
  // Whether the command exists depends on how far start-up got before the fault. If it does exist,
  // at most the command's own reference may remain.
  if (const auto command = cs::commandInfo(kCommand)) {
    EXPECT_LE(command->listenerReferences, 1) << "no reference of the start entry is left";
  }
}

// Shared by the missing ribbon file and the missing icon, which are not told apart.
const std::string kResourceFile =
    "Integration initialization failed because a Creo ribbon or icon resource file is missing or invalid.";

INSTANTIATE_TEST_SUITE_P(
    Rows, StartEntryFailure,
    ::testing::Values(
        FailureRow{"MissingRibbonFile", [] { cs::hideTextResource("toolkitribbonui.rbn"); }, kResourceFile},
        FailureRow{"MissingIcon", [] { cs::hideTextResource("pelorin_logo_toolbar.png"); }, kResourceFile},
        FailureRow{"ExistingCommand", [] { cs::addExistingCommand(kCommand); },
                   "Integration initialization failed because the ribbon command already exists in the Creo session."},
        FailureRow{"MissingMessageKey", [] { cs::hideMessageKey("PELORIN_RIBBON_DESCRIPTION"); },
                   "Integration initialization failed because a required message catalog entry was not found."},
        FailureRow{"MissingMessageFile", [] { cs::hideTextResource("pelorin_msg.txt"); },
                   "Integration initialization failed because a required Creo UI resource was not found."},
        FailureRow{"SessionQueryNotFound",
                   [] {
                     // A not-found fault from the session query maps to the UI-resource message,
                     // not to the no-session message of the NoSession case.
                     cs::injectFault("pfcGlobal::pfcGetCurrentSessionWithCompatibility",
                                     cs::toolkitFault("pfcXToolkitNotFound"));
                   },
                   "Integration initialization failed because a required Creo UI resource was not found."},
        FailureRow{"NoSession", [] { cs::setSessionMode(cs::SessionMode::Absent); },
                   "Error during integration initialization: No Creo session is available."},
        FailureRow{"SessionNotExtended", [] { cs::setSessionMode(cs::SessionMode::NotExtended); },
                   "Unknown error during Pelorin integration initialization."},
        FailureRow{"RuntimeError",
                   [] { cs::injectFault("pfcUICommand::Designate", cs::runtimeFault("message file locked")); },
                   "Error during integration initialization: message file locked"},
        FailureRow{"ProcessorFault",
                   [] { cs::injectFault("pfcSession::RibbonDefinitionfileLoad", cs::processorFault()); },
                   "Unknown error during Pelorin integration initialization."},
        FailureRow{"OtherToolkitKind",
                   [] {
                     // A toolkit fault of another kind falls through to the unknown-error text, as
                     // do the not-extended session and the processor fault. A runtime error
                     // instead carries its own text after the prefix.
                     cs::injectFault("wfcWSession::GetDisplayDateCode", cs::toolkitFault("pfcXToolkitGeneralError"));
                   },
                   "Unknown error during Pelorin integration initialization."}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

TEST_F(StartEntry, MissingClientLibraryGivesTwoErrorLinesAndNoCommand) {
#ifdef _WIN32
  // Skipped here because this case needs a plug-in folder on disk.
  GTEST_SKIP() << "shown with a real plug-in folder by the loader test on this lane";
#else
  Win32StandinHideModule("nubrix.dll");
  // ERROR_MOD_NOT_FOUND is Win32 error 126, the number the message below must show.
  Win32StandinFail("LoadLibraryExW", ERROR_MOD_NOT_FOUND, -1);
  EXPECT_EQ(start(), 1);
  const auto found = coretest::messagesOf(errors());
  ASSERT_EQ(found.size(), 2u);
  // rfind at position 0 tests for a prefix; the quoted path varies, so only the opening words and
  // the error code are checked.
  EXPECT_EQ(found[0].rfind("Failed to load nubrix.dll from \"", 0), 0u) << found[0];
  EXPECT_NE(found[0].find("(Win32 error 126)."), std::string::npos) << found[0];
  // The loader's line is repeated under the general prefix, so this failure yields two ERROR lines
  // where the other failures yield one.
  EXPECT_EQ(found[1], "Error during integration initialization: " + found[0]);
  // No command is registered, because the runtime check runs before the ribbon is set up.
  EXPECT_FALSE(cs::commandInfo(kCommand));
#endif
}

TEST_F(StartEntry, StopEntryRemovesTheSessionDirectory) {
  // DEBUG makes the middle termination line visible, giving three messages; only the first and the
  // last are compared.
  setLevel("DEBUG");
  // Creates the session directory, so the stop entry has something to remove.
  const fs::path current = getScopedSessionTempDirectory("model");
  fs::remove(logFile());
  terminatePlugin();
  EXPECT_FALSE(fs::exists(current));
  const auto messages = coretest::messagesOf(log());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.front(), "Integration termination started. Cleaning session temp directory.");
  EXPECT_EQ(messages.back(), "Pelorin integration terminated.");
}

TEST_F(StartEntry, StopEntryKeepsTheSessionDirectoryWhenRetained) {
  useProperties("pelorin_creo_retain_temp_files=TRUE\n");
  const fs::path current = getScopedSessionTempDirectory("model");
  terminatePlugin();
  // With retention on, the stop entry leaves the directory in place.
  EXPECT_TRUE(fs::is_directory(current));
  useProperties("");
  // The retained directory would otherwise stay under the session base, so it is removed here.
  fs::remove_all(current);
}

}  // namespace
