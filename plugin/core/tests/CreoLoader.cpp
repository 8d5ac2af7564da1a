// Does what Creo does with a toolkit application: loads the plug-in by full path, finds
// user_initialize_plus by name and calls it, then the stop entry. Prints what a test checks:
//   start=<result>  command=<0|1>  nubrix-beside-plugin=<0|1|none>
// Usage: pelorin_creo_loader <full path of pelorin-creo.dll> <Creo text directory>
#include "WideText.h"

#include <ProToolkitDll.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

std::filesystem::path moduleFile(HMODULE module) {
  std::vector<wchar_t> name(32768);
  const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
  return pathFromWide(std::wstring(name.data(), length));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pelorin_creo_loader <plugin dll> <text directory>\n");
    return 2;
  }
  const std::filesystem::path plugin = pathFromUtf8(argv[1]);
  creostandin::setTextDirectory(argv[2]);
  creostandin::markUiThread();

  HMODULE module = LoadLibraryW(pathToWide(plugin).c_str());
  if (module == nullptr) {
    std::printf("load-error=%lu\n", static_cast<unsigned long>(GetLastError()));
    return 3;
  }
  const auto start = reinterpret_cast<ProUserInitializePlusFn>(
      reinterpret_cast<void*>(GetProcAddress(module, PRO_USER_INITIALIZE_PLUS_NAME)));
  const auto stop = reinterpret_cast<ProUserTerminatePlusFn>(
      reinterpret_cast<void*>(GetProcAddress(module, PRO_USER_TERMINATE_PLUS_NAME)));
  if (start == nullptr || stop == nullptr) {
    std::printf("missing-entry\n");
    return 4;
  }
  char program[] = "xtop";
  char* args[] = {program, nullptr};
  char version[] = "9.0.0.0";
  char build[] = "M070";
  wchar_t errbuf[80] = {};
  const int result = start(1, args, version, build, errbuf);
  std::printf("start=%d\n", result);
  std::printf("command=%d\n", creostandin::commandInfo("pelorinRibbonButton") ? 1 : 0);
  if (HMODULE nubrix = GetModuleHandleW(L"nubrix.dll")) {
    const bool beside = std::filesystem::equivalent(moduleFile(nubrix).parent_path(), plugin.parent_path());
    std::printf("nubrix-beside-plugin=%d\n", beside ? 1 : 0);
  } else {
    std::printf("nubrix-beside-plugin=none\n");
  }
  stop();
  std::fflush(stdout);
  return 0;
}
