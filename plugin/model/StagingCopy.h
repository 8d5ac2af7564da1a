// Copying a designer's file into the staging directory.
#pragma once

#include <filesystem>

// Copies `source` to `target`, replacing a file there. What is at the target is removed first
// (a link itself, never what it points to), so the copy never writes through it to somewhere
// outside the staging directory. Throws std::filesystem::filesystem_error.
void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target);
