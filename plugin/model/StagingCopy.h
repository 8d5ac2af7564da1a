// Copying a designer's file into the staging directory.
#pragma once

#include <filesystem>

// Copies `source` to `target`, replacing a file there. Anything at the target that is not a
// regular file (a link above all) is removed first, so the copy never writes through it to
// somewhere outside the staging directory. Throws std::filesystem::filesystem_error.
void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target);
