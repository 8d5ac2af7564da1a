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
// A regular file (links followed) that lies inside the directory, lexically after normalising
// both; never throws.
bool isRegularFileInside(const std::filesystem::path& file, const std::filesystem::path& directory);
