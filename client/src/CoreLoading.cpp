#include "CoreLoading.h"

#include <nubrix/NubrixException.h>

#include <windows.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>

namespace nubrix {
namespace {

constexpr const char* kCoreFileName = "sorvak-windows-amd64.dll";
constexpr DWORD kInitialPathBuffer = 260;

struct CoreLoadState {
  LoadedCore loadedLibrary;
  std::exception_ptr libraryLoadError;
  std::once_flag libraryLoadOnce;
  // Set last by the load body; once true, loadedLibrary and libraryLoadError never change.
  std::atomic<bool> settled{false};
};

// Shared by every bridge of the process and never released: the core is never unloaded.
CoreLoadState& coreLoadState() {
  static CoreLoadState* const state = new CoreLoadState();
  return *state;
}

// The module path comes in the process's active code page, and LoadLibraryA wants the same
// bytes back. The conversion goes through that code page explicitly: the standard narrow path
// conversions differ between Windows run-time libraries (one of them writes UTF-8).
#if defined(_WIN32)
std::filesystem::path pathOfBytes(const std::string& bytes) {
  if (bytes.empty()) {
    return std::filesystem::path();
  }
  const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), units);
  }
  return std::filesystem::path(wide);
}

std::string bytesOfPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) {
    return std::string();
  }
  const int size =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr, nullptr);
  }
  return bytes;
}
#else
std::filesystem::path pathOfBytes(const std::string& bytes) {
  return std::filesystem::path(bytes);
}

std::string bytesOfPath(const std::filesystem::path& path) {
  return path.native();
}
#endif

std::filesystem::path moduleDirectory() {
  HMODULE self = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&moduleDirectory), &self)) {
    throw NubrixException("Failed to locate nubrix module handle");
  }
  std::string buffer(kInitialPathBuffer, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(self, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      throw NubrixException("Failed to read nubrix module path");
    }
    if (length < buffer.size() - 1) {
      buffer.resize(length);
      break;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
  return pathOfBytes(buffer).parent_path();
}

std::string defaultLibraryPath() {
  return bytesOfPath(moduleDirectory() / kCoreFileName);
}

// Never throws: whatever goes wrong is kept for every later request of the process.
void loadLibraryBody(CoreLoadState& state, const std::string& path) {
  try {
    state.loadedLibrary.path = path;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
      throw NubrixException("Failed to load Sorvak library at " + path);
    }
    state.loadedLibrary.module = static_cast<void*>(module);
  } catch (...) {
    state.libraryLoadError = std::current_exception();
  }
  state.settled.store(true, std::memory_order_release);
}

}  // namespace

LoadedCore loadCoreOnce(const std::string& requestedPath) {
  CoreLoadState& state = coreLoadState();
  if (!state.settled.load(std::memory_order_acquire)) {
    // Resolved before the once-step so that a failure here leaves the flag unset without an
    // exception passing through call_once (winpthreads' once never recovers from one).
    const std::string path = requestedPath.empty() ? defaultLibraryPath() : requestedPath;
    std::call_once(state.libraryLoadOnce, [&state, &path] { loadLibraryBody(state, path); });
  }
  if (state.libraryLoadError) {
    std::rethrow_exception(state.libraryLoadError);
  }
  const std::string& loadedPath = state.loadedLibrary.path;
  if (!requestedPath.empty() && !loadedPath.empty() && requestedPath != loadedPath) {
    throw NubrixException("Sorvak library already loaded from " + loadedPath + ", cannot load " + requestedPath);
  }
  return state.loadedLibrary;
}

CoreFunction findCoreFunction(void* module, const char* name) {
  const FARPROC function = GetProcAddress(static_cast<HMODULE>(module), name);
  return reinterpret_cast<CoreFunction>(function);
}

}  // namespace nubrix
