// The core beside the client library. This program runs from a folder of its own holding a copy
// of nubrix.dll and a recording core named sorvak-windows-amd64.dll; each suite is its own
// process (see CMakeLists.txt).

#include <nubrix/NubrixBridge.h>

#include "RecordingCoreControls.h"
#include "support/Failures.h"
#include "support/TestPaths.h"

#include <windows.h>
#if !defined(_WIN32)
#include <win32_standin.h>
#endif

#include <gtest/gtest.h>


namespace {

using nubrix::DynamicNubrixBridge;
using nubrix_test::constructionFailure;

std::string coreBesideClientLibrary() {
  return nubrix_test::besideFile(nubrix_test::loadedModulePath("nubrix.dll"), "sorvak-windows-amd64.dll");
}

TEST(DefaultPath, EmptyPathLoadsTheCoreBesideTheClientLibraryOnce) {
  RecordingCoreReset();
  DynamicNubrixBridge first("");
#if !defined(_WIN32)
  Win32StandinFail("LoadLibraryA", ERROR_MOD_NOT_FOUND, -1);  // a second load would now fail
#endif
  DynamicNubrixBridge second("");
  first.closeLogFile();
  second.setLogLevel("info");
  EXPECT_EQ(std::string(RecordingCoreLog()), "CloseLogFile()\nSetLogLevel(\"info\"/4)\n");

  const std::string expected = coreBesideClientLibrary();
  EXPECT_EQ(constructionFailure(expected), "<constructed>");
  const std::string other = expected + ".other";
  EXPECT_EQ(constructionFailure(other), "Sorvak library already loaded from " + expected + ", cannot load " + other);
#if !defined(_WIN32)
  Win32StandinReset();
#endif
}

TEST(OwnModulePath, FailuresToFindTheOwnDirectoryAreNotRemembered) {
#if defined(_WIN32)
  GTEST_SKIP() << "failures of Win32 functions can only be injected on the native lane";
#else
  Win32StandinFail("GetModuleHandleExA", ERROR_MOD_NOT_FOUND, 1);
  EXPECT_EQ(constructionFailure(""), "Failed to locate nubrix module handle");
  Win32StandinFail("GetModuleFileNameA", ERROR_ACCESS_DENIED, 1);
  EXPECT_EQ(constructionFailure(""), "Failed to read nubrix module path");
  RecordingCoreReset();
  DynamicNubrixBridge bridge("");
  bridge.closeLogFile();
  EXPECT_EQ(std::string(RecordingCoreLog()), "CloseLogFile()\n");
  EXPECT_EQ(constructionFailure(coreBesideClientLibrary()), "<constructed>");
#endif
}

}  // namespace
