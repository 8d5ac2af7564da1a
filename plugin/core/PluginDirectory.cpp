// The plug-in's own directory, found from an address inside the plug-in.
#include "NubrixLoading.h"

#include "ModuleFiles.h"
#include "WideText.h"

#include <stdexcept>
#include <vector>

namespace {

constexpr DWORD kFirstRoom = 260;
constexpr DWORD kDoublingLimit = 16384;
constexpr DWORD kLongestRoom = 32768;
constexpr DWORD kLongestPath = 32767;

// Rooms run 260, 520 and so on up to 16640, then one last room of 32768. A name that still fills
// 32768 throws, as does a failed call.
std::filesystem::path readOwnModuleFileName(HMODULE self) {
  DWORD room = kFirstRoom;
  for (;;) {
    std::vector<wchar_t> buffer(room, L'\0');
    const DWORD length = GetModuleFileNameW(self, buffer.data(), room);
    if (length == 0) {
      throw std::runtime_error("Failed to read pelorin-creo module path");
    }
    if (length < room) {
      return pathFromWide(std::wstring(buffer.data(), length));
    }
    if (room > kLongestPath) {
      throw std::runtime_error("pelorin-creo module path exceeded maximum supported length");
    }
    room = room <= kDoublingLimit ? room * 2 : kLongestRoom;
  }
}

std::filesystem::path computePluginDirectory() {
  HMODULE self = nullptr;
  // pluginDirectory's address lies inside this module, so the handle found is the plug-in's own;
  // its reference count is not raised.
  const auto address = reinterpret_cast<LPCWSTR>(&pluginDirectory);
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          address, &self)) {
    throw std::runtime_error("Failed to locate pelorin-creo module handle");
  }
  std::filesystem::path file = readOwnModuleFileName(self);
  std::error_code error;
  // Resolves links and dot elements where it can; on any error, the name as read is kept.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  if (!error) {
    file = std::move(canonical);
  }
  return parentDirectory(file);
}

}  // namespace

std::filesystem::path pluginDirectory() {
  // A throwing initialiser leaves the static uninitialised, so the next call tries again.
  static const std::filesystem::path directory = computePluginDirectory();
  return directory;
}

// The name is taken as UTF-8 text.
std::filesystem::path pluginFilePath(std::string_view fileName) {
  return pluginDirectory() / pathFromUtf8(std::string(fileName));
}
