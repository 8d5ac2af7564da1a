// Removal of a directory tree that never follows a symbolic link or junction: a link is
// removed itself, never what it points to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

bool isLinkOrJunction(const std::filesystem::path& path);
// Entries removed, the tree's root included (0 for a missing path, as std::filesystem::remove_all);
// stops at the first error, which it reports.
std::uintmax_t removeTreeWithoutFollowingLinks(const std::filesystem::path& path, std::error_code& error);
