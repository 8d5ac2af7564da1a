// The DLL-mode runtime's exports that Creo looks up by name in an application's DLL
// (the creo_dllmode library provides them; they forward to initializePlugin / terminatePlugin).
#pragma once

#if defined(_WIN32)
#define PRO_DLLMODE_EXPORT __declspec(dllexport)
#else
#define PRO_DLLMODE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Start: argument count and vector, Creo version and build texts, an 80-character error buffer.
// Returns the application's start result.
PRO_DLLMODE_EXPORT int user_initialize_plus(int argc, char* argv[], char* version, char* build,
                                            wchar_t errbuf[80]);
PRO_DLLMODE_EXPORT void user_terminate_plus();
}

// For a host that finds the exports with GetProcAddress.
typedef int (*ProUserInitializePlusFn)(int, char**, char*, char*, wchar_t*);
typedef void (*ProUserTerminatePlusFn)();
#define PRO_USER_INITIALIZE_PLUS_NAME "user_initialize_plus"
#define PRO_USER_TERMINATE_PLUS_NAME "user_terminate_plus"
