// The DLL-mode runtime as Creo reaches it: exports found by name in a loaded application DLL.
#include <ProToolkitDll.h>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Looks an export up by name and casts its address to the wanted function-pointer type; a name the
// module does not export gives null, which the assertions catch before any call.
template <class Fn>
Fn bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(DllMode, ExportsReachTheApplicationEntriesOnce) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryA("dllmode-probe.dll");
#else
  HMODULE module = LoadLibraryA("./dllmode-probe.dll");
#endif
  ASSERT_NE(module, nullptr);
  auto start = bind<ProUserInitializePlusFn>(module, PRO_USER_INITIALIZE_PLUS_NAME);
  auto stop = bind<ProUserTerminatePlusFn>(module, PRO_USER_TERMINATE_PLUS_NAME);
  auto starts = bind<int (*)()>(module, "probeStarts");
  auto stops = bind<int (*)()>(module, "probeStops");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(stop, nullptr);
  ASSERT_NE(starts, nullptr);

  char program[] = "xtop";
  char flag[] = "-probe";
  char* argv[] = {program, flag, nullptr};
  char version[] = "9.0";
  char build[] = "M070";
  wchar_t errbuf[80] = {};
  EXPECT_EQ(start(2, argv, version, build, errbuf), 0);
  // With argc 1 the probe's own check would return 1, so a 0 here shows the second start never
  // reaches the application and repeats the first result.
  EXPECT_EQ(start(1, argv, version, build, errbuf), 0) << "a second start gives the first result";
  EXPECT_EQ(starts(), 1);

  stop();
  // The repeated stop must also reach the application only once.
  stop();
  EXPECT_EQ(stops(), 1);
  FreeLibrary(module);
}

}  // namespace
