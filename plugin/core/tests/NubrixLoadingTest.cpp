// Loading nubrix.dll from the plug-in's directory, the failure text, and the delay-load hook's
// answers to synthetic notifications.
#include "TestSupport.h"

#include "NubrixLoading.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <stdexcept>

using coretest::CoreTest;

namespace {

// Fixture whose destructor, outside Windows, resets the Win32 standin so that modules hidden and
// failures injected by one test do not carry into the next.
class NubrixLoading : public CoreTest {
 protected:
  ~NubrixLoading() override {
#ifndef _WIN32
    coretest::resetWin32Standin();
#endif
  }
};

// Loads nubrix through loadNubrixModule and checks both results. The error starts at 99 so that
// the zero check proves the call wrote it rather than leaving it as it was.
HMODULE loadedNubrix() {
  DWORD error = 99;
  HMODULE module = loadNubrixModule(&error);
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(error, 0u) << "an already loaded module reports no error";
  return module;
}

TEST_F(NubrixLoading, FindsTheModuleBesideThePlugin) {
  const HMODULE module = loadedNubrix();
  std::vector<wchar_t> name(4096);
  const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
  ASSERT_GT(length, 0u);
  const std::filesystem::path file(std::wstring(name.data(), length));
  EXPECT_EQ(file.filename(), "nubrix.dll");
  // equivalent compares the files themselves, so another spelling of the same path still passes,
  // but the module must be the one in pluginFilePath's folder.
  EXPECT_TRUE(std::filesystem::equivalent(file, pluginFilePath("nubrix.dll")));
  // With the module found, the runtime check must not throw.
  EXPECT_NO_THROW(verifyNubrixRuntime());
}

// The hook answers a matching name with the module handle cast to FARPROC, so that same handle is
// the expected value for a match.
TEST_F(NubrixLoading, DelayLoadHookAnswersOnlyForNubrix) {
  const HMODULE module = loadedNubrix();
  const auto handle = reinterpret_cast<FARPROC>(module);
  char nubrix[] = "nubrix.dll";
  char upper[] = "NUBRIX.DLL";
  char other[] = "sorvak-windows-amd64.dll";
  char longer[] = "nubrix.dll.bak";
  struct Case {
    unsigned notification;
    char* name;
    bool withRecord;
    FARPROC expected;
  };
  // Only dliNotePreLoadLibrary and dliFailLoadLib with a record naming nubrix.dll, in any letter
  // case, return the handle. Another name, a longer name with the same start, a null name, a
  // missing record, or any other notification gives nullptr.
  const Case cases[] = {
      {dliNotePreLoadLibrary, nubrix, true, handle},  {dliNotePreLoadLibrary, upper, true, handle},
      {dliFailLoadLib, nubrix, true, handle},         {dliFailLoadLib, upper, true, handle},
      {dliNotePreLoadLibrary, other, true, nullptr},  {dliFailLoadLib, longer, true, nullptr},
      {dliNotePreLoadLibrary, nullptr, true, nullptr}, {dliFailLoadLib, nubrix, false, nullptr},
      {dliNoteStartProcessing, nubrix, true, nullptr}, {dliNotePreGetProcAddress, nubrix, true, nullptr},
      {dliFailGetProc, nubrix, true, nullptr},         {dliNoteEndProcessing, nubrix, true, nullptr},
  };
  for (const Case& c : cases) {
    // A zeroed DelayLoadInfo with only cb and szDll set is all the hook reads here. The no-record
    // cases pass nullptr instead of the record's address.
    DelayLoadInfo info{};
    info.cb = sizeof info;
    info.szDll = c.name;
    EXPECT_EQ(delayLoadHook(c.notification, c.withRecord ? &info : nullptr), c.expected)
        << "notification " << c.notification << " for " << (c.name ? c.name : "(null)");
  }
  // None of the twelve calls may create the log file, the declined ones included, because the
  // library was already loaded.
  EXPECT_FALSE(std::filesystem::exists(logFile())) << "answers that found the library log nothing";
}

// Letters fold and lengths must match. Differing non-ASCII bytes stay unequal, and so do '[' and
// '{', which differ by the same bit as 'A' and 'a'. Two empty strings are equal.
TEST_F(NubrixLoading, EqualsIgnoreCaseFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(equalsIgnoreCaseAscii("Nubrix.DLL", "nubrix.dll"));
  EXPECT_FALSE(equalsIgnoreCaseAscii("nubrix.dl", "nubrix.dll"));
  EXPECT_FALSE(equalsIgnoreCaseAscii("nubrix\xC3\x84", "nubrix\xC3\xA4"));
  EXPECT_FALSE(equalsIgnoreCaseAscii("[", "{"));
  EXPECT_TRUE(equalsIgnoreCaseAscii("", ""));
}

TEST_F(NubrixLoading, FailureTextNamesPathSystemTextAndCode) {
  // 126 is ERROR_MOD_NOT_FOUND. The suffix is 19 characters, so requiring more than the prefix
  // plus 20 leaves at least two characters of system text between the path and the code.
  const std::string text = formatLoadFailure(std::filesystem::path("dir") / "nubrix.dll", 126);
  const std::string prefix = "Failed to load nubrix.dll from \"" + (std::filesystem::path("dir") / "nubrix.dll").string() + "\": ";
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 19), " (Win32 error 126).");
  EXPECT_GT(text.size(), prefix.size() + 20) << "the system's text stands between";
}

// The native Win32 stand-in hides the loaded module and fails the load, as when the file is
// missing beside the plug-in.
TEST_F(NubrixLoading, MissingLibraryIsLoggedAndThrown) {
#ifdef _WIN32
  GTEST_SKIP() << "the missing library is shown with a real plug-in folder by the loader test";
#else
  // Hiding the module and failing LoadLibraryExW with ERROR_MOD_NOT_FOUND makes both the lookup of
  // a loaded copy and the load from the plug-in folder fail.
  Win32StandinHideModule("nubrix.dll");
  Win32StandinFail("LoadLibraryExW", ERROR_MOD_NOT_FOUND, -1);
  // Built by the same formatter from the plug-in path, so the exception and both log lines must
  // match it exactly.
  const std::string expected = formatLoadFailure(pluginFilePath("nubrix.dll"), ERROR_MOD_NOT_FOUND);
  try {
    verifyNubrixRuntime();
    // Reached only if verifyNubrixRuntime returned instead of throwing.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), expected);
  }
  DelayLoadInfo info{};
  info.szDll = "nubrix.dll";
  // After the failed load, both notifications return nullptr so the delay-load runtime falls back
  // to its own behaviour.
  EXPECT_EQ(delayLoadHook(dliNotePreLoadLibrary, &info), nullptr) << "lets the runtime try its own load";
  EXPECT_EQ(delayLoadHook(dliFailLoadLib, &info), nullptr);
  // Two ERROR lines are expected: one from verifyNubrixRuntime and one from dliFailLoadLib. The
  // pre-load notification adds none.
  const auto entries = log();
  ASSERT_EQ(entries.size(), 2u) << "one line for the check, one for the failed-load notification only";
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.tag, "ERROR");
    EXPECT_EQ(coretest::messagesOf({entry})[0], expected);
  }
  EXPECT_NE(expected.find("(Win32 error 126)."), std::string::npos);
#endif
}

// Runs in a process of its own: the directory is computed once, and a failed computation is
// tried again by the next call.
TEST(PluginDirectoryFirstUse, FailuresAreThrownAndRetried) {
#ifdef _WIN32
  GTEST_SKIP() << "failures are injected through the native Win32 stand-in";
#else
  // pluginDirectory's result must not be computed yet, so this test runs only when its name is on
  // the process command line, as in a run filtered to it alone.
  if (coretest::readTextFile("/proc/self/cmdline").find("PluginDirectoryFirstUse") == std::string::npos) {
    GTEST_SKIP() << "needs a process of its own";
  }
  struct Case {
    const char* function;
    const char* text;
  };
  for (const Case& c : {Case{"GetModuleHandleExW", "Failed to locate pelorin-creo module handle"},
                        Case{"GetModuleFileNameW", "Failed to read pelorin-creo module path"}}) {
    // Each function fails once with ERROR_INVALID_HANDLE, and the exception names the step that
    // failed. A failure is not kept, so the second round gets past GetModuleHandleExW and fails at
    // GetModuleFileNameW.
    Win32StandinFail(c.function, ERROR_INVALID_HANDLE, 1);
    try {
      pluginDirectory();
      ADD_FAILURE() << c.function;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.text);
    }
  }
  // With no failures left, the next call succeeds and yields the running program's folder, read
  // here from /proc/self/exe.
  std::vector<char> self(4096);
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  ASSERT_GT(n, 0);
  EXPECT_EQ(pluginDirectory(), std::filesystem::path(std::string(self.data(), static_cast<size_t>(n))).parent_path());
#endif
}

}  // namespace
