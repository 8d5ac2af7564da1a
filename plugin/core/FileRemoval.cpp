#include "FileRemoval.h"

#include "WideText.h"

#include <windows.h>

#include <vector>

namespace fs = std::filesystem;

bool isLinkOrJunction(const fs::path& path) {
#ifdef _WIN32
  // The Windows standard library's symlink_status does not see junctions; the attribute does.
  const DWORD attributes = GetFileAttributesW(pathToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::symlink;
#endif
}

namespace {

bool removeFile(const fs::path& path, std::error_code& error) {
  if (fs::remove(path, error)) {
    return true;
  }
#ifdef _WIN32
  // Copies keep a model's read-only attribute (a checked-in or released file often has it), and
  // DeleteFileW refuses such a file: clear the attribute of our own copy and try once more.
  if (error) {
    const std::wstring wide = pathToWide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      error.clear();
      return fs::remove(path, error);
    }
  }
#endif
  return false;
}

}  // namespace

std::uintmax_t removeTreeWithoutFollowingLinks(const fs::path& path, std::error_code& error) {
  error.clear();
  if (isLinkOrJunction(path)) {
    return fs::remove(path, error) ? 1 : 0;
  }
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) {
    error.clear();  // as the standard recursive removal: nothing there, nothing removed
    return 0;
  }
  if (error) {
    return 0;
  }
  if (status.type() != fs::file_type::directory) {
    return removeFile(path, error) ? 1 : 0;
  }
  std::vector<fs::path> children;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    children.push_back(it->path());
  }
  if (error) {
    return 0;
  }
  std::uintmax_t removed = 0;
  for (const fs::path& child : children) {
    removed += removeTreeWithoutFollowingLinks(child, error);
    if (error) {
      return removed;
    }
  }
  return removed + (fs::remove(path, error) ? 1 : 0);
}
