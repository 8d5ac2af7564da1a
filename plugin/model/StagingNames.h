// Names taken from a model (instance, generic, file name) become staging paths only when they are
// one plain path element, so nothing a model names can leave the staging directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Not empty, not "." or "..", no "/" or "\", no ":" (drive or stream), no NUL.
bool isPlainPathElement(const std::string& name);
// directory / name (from UTF-8) when the name is one plain path element, else nothing.
std::optional<std::filesystem::path> stagingPathFor(const std::filesystem::path& directory, const std::string& name);
// What lies at a staging path: nothing, a regular file itself (never a link or junction to one,
// wherever it points), or something else in the way. One look-up that does not follow links (two
// on Windows, where junctions show only in the attributes). Throws
// std::filesystem::filesystem_error when the look-up fails for another reason than absence.
enum class StagedEntry { Missing, RegularFile, InTheWay };
StagedEntry stagedEntryAt(const std::filesystem::path& path);
