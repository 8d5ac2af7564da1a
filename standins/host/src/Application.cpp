/*
 * Loads a toolkit application DLL and drives its two entry points as Creo would. The constructor
 * loads the module and binds both entry points, throwing LoadError if either step fails, so a
 * constructed Application can always be started. start passes a one-element argv, the version and
 * build texts and an error buffer to the initialize entry and returns what it reported. stop calls
 * the terminate entry. Nothing frees the module, so there is no destructor.
 */
#include "Application.h"

#include "Platform.h"

#include <windows.h>

#include <vector>

namespace creohost {
namespace {

template <class Fn>
Fn bind(HMODULE module, const char* name) {
  // GetProcAddress yields null for a missing export, which the constructor checks; the detour
  // through void* turns the platform's generic procedure pointer into the typed one.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Application::Application(const std::filesystem::path& dll) {
  const std::wstring path = dll.wstring();
  // Dependencies beside the application DLL are found as Creo finds them: from its own folder.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    const DWORD error = GetLastError();
    throw LoadError("cannot load " + pathToUtf8(dll) + ": Win32 error " + std::to_string(error));
  }
  // The module stays loaded for the life of the process, as in Creo.
  initialize_ = bind<ProUserInitializePlusFn>(module, PRO_USER_INITIALIZE_PLUS_NAME);
  terminate_ = bind<ProUserTerminatePlusFn>(module, PRO_USER_TERMINATE_PLUS_NAME);
  // Both exports are checked in a fixed order, so when both are missing the error names the
  // initialize entry.
  for (const auto& entry : {std::make_pair(initialize_ != nullptr, PRO_USER_INITIALIZE_PLUS_NAME),
                            std::make_pair(terminate_ != nullptr, PRO_USER_TERMINATE_PLUS_NAME)}) {
    if (!entry.first) {
      throw LoadError(pathToUtf8(dll) + " does not export " + entry.second);
    }
  }
}

StartResult Application::start(const std::string& program) {
  // The entry point takes a mutable char*, so the program text is copied into a buffer with its
  // own terminating NUL.
  std::vector<char> programText(program.begin(), program.end());
  programText.push_back('\0');
  char* argv[] = {programText.data(), nullptr};
  // Copies give the entry point writable char buffers instead of pointers into the constants.
  std::string version = kCreoVersion;
  std::string build = kCreoBuild;
  // The buffer starts zeroed, so an application that writes nothing leaves an empty errorText.
  wchar_t errorBuffer[80] = {};
  StartResult result;
  result.result = initialize_(1, argv, version.data(), build.data(), errorBuffer);
  // Forcing the last slot to NUL stops the wstring construction inside the buffer even if the
  // application filled all 80 characters.
  errorBuffer[79] = L'\0';
  result.errorText = errorBuffer;
  return result;
}

void Application::stop() {
  terminate_();
}

}  // namespace creohost
