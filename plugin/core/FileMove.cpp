/*
 * Calls MoveFileExW with no flags. On failure it stores GetLastError in the system category, which
 * nameAlreadyTaken then tests.
 */
#include "FileMove.h"

#include "WideText.h"

#include <windows.h>

bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
  // No MOVEFILE_REPLACE_EXISTING: an existing target makes the call fail.
  if (MoveFileExW(pathToWide(from).c_str(), pathToWide(to).c_str(), 0) != 0) {
    error.clear();
    return true;
  }
  error.assign(static_cast<int>(GetLastError()), std::system_category());
  return false;
}

bool nameAlreadyTaken(const std::error_code& error) {
  const auto code = static_cast<DWORD>(error.value());
  // The category check keeps an error from another category with the same number from matching.
  return error.category() == std::system_category() && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS);
}
