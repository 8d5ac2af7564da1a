#include "model/StagingCopy.h"

void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target) {
  const std::filesystem::file_status existing = std::filesystem::symlink_status(target);
  if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing)) {
    std::filesystem::remove(target);
  }
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}
