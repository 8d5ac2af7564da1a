// Loading of the client library nubrix.dll by full path from the plug-in's own directory, for
// the start-up check, before the shared client is made, and from the delay-load hook.
#pragma once

#include <windows.h>
// Include <delayimp.h> only through this header: the Windows one has no include guard.
#include <delayimp.h>

#include <filesystem>
#include <string>
#include <string_view>

// The directory of pelorin-creo, computed once; throws std::runtime_error when it cannot be.
std::filesystem::path pluginDirectory();
std::filesystem::path pluginFilePath(std::string_view fileName);

// nubrix.dll as already loaded, else loaded from the plug-in directory; null on failure, with
// the Win32 error stored in `error` when given (0 when a loaded module was found).
HMODULE loadNubrixModule(DWORD* error = nullptr);
std::string formatLoadFailure(const std::filesystem::path& path, DWORD error);
// Throws std::runtime_error with the failure text (also logged) when nubrix.dll cannot be loaded.
void verifyNubrixRuntime();

// The delay-load runtime's notification and failure hook: acts only for "nubrix.dll".
FARPROC WINAPI delayLoadHook(unsigned notification, PDelayLoadInfo info);

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);
