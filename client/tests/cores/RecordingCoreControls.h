// Test controls of the recording service core: scripted replies and a log of every call with
// its decoded arguments, including each FreeAllocatedString and which text it released.
#pragma once

#if defined(_WIN32)
#if defined(RECORDING_CORE_BUILD)
#define RECORDING_CORE_API __declspec(dllexport)
#else
#define RECORDING_CORE_API __declspec(dllimport)
#endif
#else
#define RECORDING_CORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// From now on `function` answers with these texts; a null argument is a null pointer.
RECORDING_CORE_API void RecordingCoreReply(const char* function, const char* payload, const char* error);
// One line per call, e.g. `GetDirectory("t"/1, 3, "-12"/3)` or `FreeAllocatedString(GetDirectory payload)`.
// The text stays valid until the next call of a control.
RECORDING_CORE_API const char* RecordingCoreLog(void);
// Forgets the log and every scripted reply.
RECORDING_CORE_API void RecordingCoreReset(void);

#ifdef __cplusplus
}
#endif
