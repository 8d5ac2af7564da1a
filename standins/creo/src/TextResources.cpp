// Files of the application's text directory, as the toolkit finds them.
#include "WorldState.h"

#include <creo_standin/TextDirectory.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace creostandin::detail {

// An empty result means not available: no directory set, an empty name, a name hidden by the
// scenario, or no regular file there.
std::string textResourcePath(const std::string& fileName) {
  const std::string directory = textDirectory();
  if (directory.empty() || fileName.empty()) {
    return {};
  }
  {
    // The world lock covers only the hidden-name check, not the filesystem access.
    WorldLock lock(worldMutex());
    if (world().hiddenResources.count(fileName) != 0) {
      return {};
    }
  }
  const std::filesystem::path path = std::filesystem::u8path(directory) / std::filesystem::u8path(fileName);
  // The error_code overload makes a filesystem error count as a missing file instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return {};
  }
  return path.u8string();
}

// Returns the file's raw bytes, or nullopt when the path is unavailable or the file cannot be
// opened.
std::optional<std::string> readTextResource(const std::string& fileName) {
  const std::string path = textResourcePath(fileName);
  if (path.empty()) {
    return std::nullopt;
  }
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string utf8(const xstring& text) {
  const char* narrow = text.CastToCString();
  // A null C string becomes an empty string.
  return narrow == nullptr ? std::string() : std::string(narrow);
}

}  // namespace creostandin::detail
