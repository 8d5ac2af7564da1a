// Copying a designer's file into the staging directory, and moving files within it.
#pragma once

#include <filesystem>

// Copies `source` (links followed) to `target`, replacing a regular file or a link there. The
// copy is always made as a new file: a link at the target is removed itself, never written
// through, and a regular file is removed before it is replaced, so a hard link to a file outside
// the staging directory is not written either. Anything else at the target (a directory, a pipe,
// a device) and a target that is the source file itself are refused and left as they are.
// Throws std::filesystem::filesystem_error.
void copyIntoStaging(const std::filesystem::path& source, const std::filesystem::path& target);

// Renames `from` to `to` inside the staging directory; whatever an earlier attempt left at `to`
// (a file or a link) is removed first. Throws std::filesystem::filesystem_error.
void moveReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
