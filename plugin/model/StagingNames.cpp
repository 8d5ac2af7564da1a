/*
 * Turns names taken from a model into staging paths only when each is one plain path element, and
 * classifies what already lies at a staging path without following links.
 */
#include "StagingNames.h"

#ifdef _WIN32
#include "core/FileRemoval.h"
#endif
#include "core/WideText.h"

#include <system_error>

bool isPlainPathElement(const std::string& name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  // The explicit length 4 keeps the NUL in the search set; built from the literal alone, the
  // string would end before it and a NUL in the name would pass.
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::optional<std::filesystem::path> stagingPathFor(const std::filesystem::path& directory, const std::string& name) {
  if (!isPlainPathElement(name)) {
    return std::nullopt;
  }
  return directory / pathFromUtf8(name);
}

StagedEntry stagedEntryAt(const std::filesystem::path& path) {
  const std::filesystem::file_status status = std::filesystem::symlink_status(path);
  if (status.type() == std::filesystem::file_type::not_found) {
    return StagedEntry::Missing;
  }
  if (!std::filesystem::is_regular_file(status)) {
    return StagedEntry::InTheWay;
  }
#ifdef _WIN32
  // The library's link status does not tell links and junctions here; their attribute does.
  if (isLinkOrJunction(path)) {
    return StagedEntry::InTheWay;
  }
#endif
  return StagedEntry::RegularFile;
}
