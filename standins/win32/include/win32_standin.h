// Test controls of the native Win32 stand-in: make a named function fail, hide a loaded
// module from look-ups by name. Not part of the Win32 surface the product sees.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// The next `times` calls of `function` (e.g. "GetTempPathW", "CreateFileW",
// "GetModuleHandleExW", "GetModuleFileNameW", "GetFullPathNameW", "LoadLibraryExW",
// "OpenProcess", "MoveFileExW") fail with `error`; times < 0 means every call until reset.
WIN32STANDIN_API void Win32StandinFail(const char* function, DWORD error, int times);
// GetModuleHandleW/A stop finding a module whose file name equals `name` (case-insensitive).
WIN32STANDIN_API void Win32StandinHideModule(const char* name);
// A fixed answer for GetTempPathW (UTF-8); empty restores the default.
WIN32STANDIN_API void Win32StandinSetTempPath(const char* path);
WIN32STANDIN_API void Win32StandinReset(void);

#ifdef __cplusplus
}
#endif
