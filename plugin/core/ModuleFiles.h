// File names of loaded modules and absolute paths, through the Win32 W functions.
#pragma once

#include <windows.h>

#include <filesystem>

// The module's full file name; grows the buffer while the name fills it; empty on failure.
std::filesystem::path currentModuleFileName(HMODULE module);
// The absolute form by GetFullPathNameW, or the input unchanged when that fails.
std::filesystem::path absolutePath(const std::filesystem::path& path);
// The directory part of a path: the last element and the separators before it removed.
std::filesystem::path parentDirectory(const std::filesystem::path& path);
