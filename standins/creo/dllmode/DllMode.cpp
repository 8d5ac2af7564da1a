// The DLL-mode runtime linked into a toolkit application: Creo finds user_initialize_plus and
// user_terminate_plus by name and they hand over to the application's own entries, each once.
#include <ProToolkitDll.h>
#include <pfcGlobal.h>

#include <mutex>

namespace {
std::once_flag startOnce;
std::once_flag stopOnce;
int startResult = 1;
}  // namespace

extern "C" int user_initialize_plus(int argc, char* argv[], char* version, char* build, wchar_t errbuf[80]) {
  std::call_once(startOnce, [&] { startResult = initializePlugin(argc, argv, version, build, errbuf); });
  return startResult;
}

extern "C" void user_terminate_plus() {
  std::call_once(stopOnce, [] { terminatePlugin(); });
}
