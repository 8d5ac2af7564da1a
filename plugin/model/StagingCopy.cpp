#include "model/StagingCopy.h"

#include <system_error>

// The copy is made as a new file, which never follows a link at the target. Only when something
// lies there already is it removed first (a link itself, never what it points to; the Windows
// filesystem library will not overwrite a file either); a target that is the source file itself
// is refused before anything is removed.
void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::error_code error;
  if (std::filesystem::copy_file(source, target, error) || error != std::errc::file_exists) {
    if (error) {
      throw std::filesystem::filesystem_error("cannot copy file", source, target, error);
    }
    return;
  }
  const std::filesystem::file_status existing = std::filesystem::symlink_status(target);
  std::error_code ignored;
  if (!std::filesystem::is_symlink(existing) && std::filesystem::equivalent(source, target, ignored)) {
    throw std::filesystem::filesystem_error("copy into staging", source, target,
                                            std::make_error_code(std::errc::file_exists));
  }
  std::filesystem::remove(target);
  std::filesystem::copy_file(source, target);
}
