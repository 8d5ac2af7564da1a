#include "StagingNames.h"

#include "core/WideText.h"

#include <system_error>

bool isPlainPathElement(const std::string& name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::optional<std::filesystem::path> stagingPathFor(const std::filesystem::path& directory, const std::string& name) {
  if (!isPlainPathElement(name)) {
    return std::nullopt;
  }
  return directory / pathFromUtf8(name);
}

bool isRegularFileInside(const std::filesystem::path& file, const std::filesystem::path& directory) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) || error) {
    return false;
  }
  const auto inner = std::filesystem::weakly_canonical(file, error);
  if (error) {
    return false;
  }
  const auto outer = std::filesystem::weakly_canonical(directory, error);
  if (error) {
    return false;
  }
  const auto relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}
