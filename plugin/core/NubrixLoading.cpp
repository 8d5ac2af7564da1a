/*
 * Finds or loads nubrix.dll strictly by its full path in the plug-in's directory, for the explicit
 * check made before a client is built and for the delay-load runtime's hook. It turns a Win32 load
 * error into one readable message that both paths log.
 */
#include "NubrixLoading.h"

#include "Logging.h"
#include "WideText.h"

#include <stdexcept>
#include <system_error>

namespace {
constexpr char kNubrixFileName[] = "nubrix.dll";
constexpr wchar_t kNubrixWideName[] = L"nubrix.dll";
}  // namespace

// Only A to Z are folded, so "NUBRIX.DLL" matches, but any other byte must match exactly.
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const auto fold = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) {
      return false;
    }
  }
  return true;
}

HMODULE loadNubrixModule(DWORD* error) {
  // A module already loaded under that name is reused without loading again, wherever it came
  // from.
  if (HMODULE loaded = GetModuleHandleW(kNubrixWideName)) {
    if (error != nullptr) {
      *error = 0;
    }
    return loaded;
  }
  // Beside the plug-in only, and nubrix.dll's own dependencies beside it first.
  const std::wstring path = pathToWide(pluginFilePath(kNubrixFileName));
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr && error != nullptr) {
    *error = GetLastError();
  }
  return module;
}

std::string formatLoadFailure(const std::filesystem::path& path, DWORD error) {
  return "Failed to load nubrix.dll from \"" + pathToUtf8(path) +
         "\": " + std::system_category().message(static_cast<int>(error)) + " (Win32 error " +
         std::to_string(error) + ").";
}

void verifyNubrixRuntime() {
  DWORD error = 0;
  if (loadNubrixModule(&error) != nullptr) {
    return;
  }
  const std::string text = formatLoadFailure(pluginFilePath(kNubrixFileName), error);
  logError(text.c_str());
  throw std::runtime_error(text);
}

FARPROC WINAPI delayLoadHook(unsigned notification, PDelayLoadInfo info) {
  if (info == nullptr || info->szDll == nullptr) {
    return nullptr;
  }
  if (!equalsIgnoreCaseAscii(info->szDll, kNubrixFileName)) {
    return nullptr;
  }
  try {
    if (notification == dliNotePreLoadLibrary) {
      // A null return lets the runtime try its own load of the name; if that fails, the failure
      // hook below retries from the plug-in directory.
      return reinterpret_cast<FARPROC>(loadNubrixModule());
    }
    if (notification == dliFailLoadLib) {
      DWORD error = 0;
      if (HMODULE module = loadNubrixModule(&error)) {
        return reinterpret_cast<FARPROC>(module);
      }
      // Only logged; the null return below leaves the runtime to raise its own delay-load failure.
      logError(formatLoadFailure(pluginFilePath(kNubrixFileName), error).c_str());
    }
  } catch (...) {
    // The hook runs inside the loader's helper: nothing may escape. A plug-in directory that
    // cannot be found lets the runtime go on with its own load of the name.
  }
  return nullptr;
}
