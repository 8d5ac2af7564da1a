// Win32 stand-in for the native (Linux) lane: only the types, constants and functions the
// product calls, with their Windows spellings, implemented on dlopen/dladdr/POSIX. The Windows
// lane includes the real <windows.h> instead. Deliberately no CreateDirectory macro: the
// service core exports a function of that name.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(WIN32STANDIN_BUILD)
#define WIN32STANDIN_API __attribute__((visibility("default")))
#else
#define WIN32STANDIN_API
#endif

#define WINAPI
// MAX_PATH has the Windows value, so fixed buffers sized with it match the Windows lane.
#define MAX_PATH 260

// DWORD is exactly 32 bits, as on Windows. FILETIME halves and the flag masks below depend on that
// width.
typedef uint32_t DWORD;
typedef int BOOL;
typedef unsigned char BYTE;
typedef wchar_t WCHAR;
typedef char CHAR;
typedef void* HANDLE;
// HMODULE points to an incomplete struct and is never dereferenced as one. win32.cpp stores the
// loader's link_map pointer (the dlopen handle) in it.
typedef struct StandinModule* HMODULE;
typedef HMODULE HINSTANCE;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
// A generic function pointer type. Callers cast it to the real signature before calling.
typedef long long (*FARPROC)(void);

// A 64-bit value split into 32-bit halves. GetProcessTimes fills it with start ticks.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

#define TRUE 1
#define FALSE 0
// -1 lies below the handle bias in win32.cpp, so it never maps to a file descriptor.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// These are the Windows numbers, so product code comparing GetLastError results behaves the same
// on both lanes.
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_BAD_EXE_FORMAT 193u
#define ERROR_ENVVAR_NOT_FOUND 203u

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x1u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x8u

// FILE_APPEND_DATA without GENERIC_WRITE opens in append mode. Together with GENERIC_WRITE it
// gives a plain write.
#define FILE_APPEND_DATA 0x4u
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u
// These map to O_CREAT|O_EXCL, O_CREAT|O_TRUNC, no extra flag, and O_CREAT, in that order.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define FILE_ATTRIBUTE_NORMAL 0x80u

#define MOVEFILE_REPLACE_EXISTING 0x1u

// STILL_ACTIVE is what GetExitCodeProcess reports while the process's /proc stat file can be read.
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
#define STILL_ACTIVE 259u

#ifdef __cplusplus
extern "C" {
#endif

// The declarations have C linkage, so the names stay unmangled and can be looked up by their plain
// Windows spelling.
WIN32STANDIN_API BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);
WIN32STANDIN_API BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
WIN32STANDIN_API HMODULE GetModuleHandleA(LPCSTR moduleName);
WIN32STANDIN_API HMODULE GetModuleHandleW(LPCWSTR moduleName);
WIN32STANDIN_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
WIN32STANDIN_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
WIN32STANDIN_API HMODULE LoadLibraryA(LPCSTR fileName);
WIN32STANDIN_API HMODULE LoadLibraryW(LPCWSTR fileName);
WIN32STANDIN_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
WIN32STANDIN_API BOOL FreeLibrary(HMODULE module);
WIN32STANDIN_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Both fill a caller buffer. When it is too small they return the needed size including the
// terminator, and on success the length without it.
WIN32STANDIN_API DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart);
WIN32STANDIN_API DWORD GetTempPathW(DWORD size, LPWSTR buffer);
WIN32STANDIN_API DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// The last error is kept per thread.
WIN32STANDIN_API DWORD GetLastError(void);
WIN32STANDIN_API void SetLastError(DWORD error);

// Share mode, security, flags and template are accepted but ignored.
WIN32STANDIN_API HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPVOID security,
                                    DWORD disposition, DWORD flags, HANDLE templateFile);
WIN32STANDIN_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPVOID overlapped);
WIN32STANDIN_API BOOL CloseHandle(HANDLE handle);
WIN32STANDIN_API BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);

WIN32STANDIN_API DWORD GetCurrentThreadId(void);
WIN32STANDIN_API DWORD GetCurrentProcessId(void);
WIN32STANDIN_API HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
WIN32STANDIN_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
WIN32STANDIN_API BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel,
                                      LPFILETIME user);
WIN32STANDIN_API void Sleep(DWORD milliseconds);

#ifdef __cplusplus
}
#endif
