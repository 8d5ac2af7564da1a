#include "model/StagingCopy.h"

#include <system_error>

// Whatever lies at the target is removed first and the copy made new: the copy never writes
// through a link, and the Windows filesystem library refuses to overwrite an existing file. A
// target that is the source file itself is refused before anything is removed.
void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target) {
  const std::filesystem::file_status existing = std::filesystem::symlink_status(target);
  if (std::filesystem::exists(existing)) {
    std::error_code ignored;
    if (!std::filesystem::is_symlink(existing) && std::filesystem::equivalent(source, target, ignored)) {
      throw std::filesystem::filesystem_error("copy into staging", source, target,
                                              std::make_error_code(std::errc::file_exists));
    }
    std::filesystem::remove(target);
  }
  std::filesystem::copy_file(source, target);
}
