// Renaming that never replaces what is already there, so a name is taken by one owner only.
#pragma once

#include <filesystem>
#include <system_error>

// Renames `from` to `to` on the same volume. Fails when `to` exists, with an error for which
// nameAlreadyTaken is true.
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
bool nameAlreadyTaken(const std::error_code& error);
