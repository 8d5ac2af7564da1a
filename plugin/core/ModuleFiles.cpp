/*
 * Gets a loaded module's file name and a path's absolute form through the Win32 wide-character
 * calls, and cuts the last element off a path by scanning its text; conversions go through the
 * WideText helpers. A failure gives an empty or unchanged path.
 */
#include "ModuleFiles.h"

#include "WideText.h"

#include <string>
#include <vector>

namespace {
constexpr DWORD kFirstRoom = 260;
constexpr DWORD kMostRoom = 1u << 16;
}  // namespace

std::filesystem::path currentModuleFileName(HMODULE module) {
  // Rooms double from 260 up to 33280, since the next one, 66560, passes the limit; a name that
  // still fills 33280 characters gives an empty path.
  for (DWORD room = kFirstRoom; room <= kMostRoom; room *= 2) {
    std::vector<wchar_t> buffer(room, L'\0');
    const DWORD length = GetModuleFileNameW(module, buffer.data(), room);
    if (length == 0) {
      return {};
    }
    if (length < room) {
      return pathFromWide(std::wstring(buffer.data(), length));
    }
  }
  return {};
}

std::filesystem::path absolutePath(const std::filesystem::path& path) {
  const std::wstring input = pathToWide(path);
  const DWORD needed = GetFullPathNameW(input.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return path;
  }
  std::vector<wchar_t> buffer(needed, L'\0');
  const DWORD length = GetFullPathNameW(input.c_str(), needed, buffer.data(), nullptr);
  if (length == 0 || length >= needed) {
    return path;
  }
  return pathFromWide(std::wstring(buffer.data(), length));
}

std::filesystem::path parentDirectory(const std::filesystem::path& path) {
  std::string text = pathToUtf8(path);
  const auto isSeparator = [](char ch) { return ch == '/' || ch == '\\'; };
  size_t end = text.size();
  // "C:\dir\app.dll" keeps "C:\dir\" here and the loop below leaves "C:\dir"; a bare name leaves
  // nothing, so the result is an empty path.
  while (end > 0 && !isSeparator(text[end - 1])) {
    --end;
  }
  // Drop the separators before the name, but keep a root ("/", "C:\").
  while (end > 1 && isSeparator(text[end - 1]) && !(end == 3 && text[1] == ':')) {
    --end;
  }
  return pathFromUtf8(text.substr(0, end));
}
