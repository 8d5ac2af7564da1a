/* Extra exports of the stand-in service core, for tests, creo-host and the example program.
   They are no part of the interface nubrix binds. A returned char* is released through
   FreeAllocatedString like every other text of the core. Programs that reach the core only
   through the library nubrix loaded look these up by name (GetProcAddress) with the typedefs. */
#ifndef SORVAK_STANDIN_CONTROLS_H
#define SORVAK_STANDIN_CONTROLS_H

#include <stdint.h>
#include <sorvak_standin/Export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Starts over as if the process had just loaded the core: scenario from this JSON text (null:
   SORVAK_STANDIN_SCENARIO, else the built-in one), state in this directory (null:
   SORVAK_STANDIN_STATE, else one under the temp directory). A state directory saved from the
   same scenario accounts is reused. Sign-in, sessions, faults, settings (Initialize again),
   the in-memory call log and the unknown-release count start empty; texts still out stay
   counted. Returns 1, or 0 when the scenario or the state directory cannot be used (every
   value-returning call then answers the reason). */
SORVAK_STANDIN_API int SorvakStandinReset(const char* scenarioJson, const char* stateDirectory);

/* The stand-in browser navigated to `url` (every navigation, sign-in or not). Completes the
   pending sign-in when `url` is the current sign-in address with its state nonce; returns 1
   then, else 0. */
SORVAK_STANDIN_API int SorvakStandinBrowserVisit(const char* url);

/* Ends the pending sign-in: with tokens, or with `error` as the error text. 1 when a sign-in
   was pending. */
SORVAK_STANDIN_API int SorvakStandinCompleteSignIn(void);
SORVAK_STANDIN_API int SorvakStandinFailSignIn(const char* error);

/* Number of threads blocked in LocalAuthFlowComplete right now. */
SORVAK_STANDIN_API int64_t SorvakStandinWaitingCompletions(void);

/* Revokes every issued token, as an expired session would. */
SORVAK_STANDIN_API void SorvakStandinExpireTokens(void);

/* Adds one fault rule (the JSON object of a scenario's "faults" list). 1 when accepted. */
SORVAK_STANDIN_API int SorvakStandinSetFault(const char* faultJson);
SORVAK_STANDIN_API void SorvakStandinClearFaults(void);

/* Numbered calls, for torture runs. Counted: every call of the 24 functions (what the call log
   records, FreeAllocatedString and these exports left out). The count runs from the core's
   first use, a reset or the last SorvakStandinMarkCallCount. SorvakStandinFailCallNumber makes
   the k-th call counted from now (k >= 1) answer as `ruleJson` says: the members of a fault rule
   without "function" and "on" (null: {"error":"request failed: injected fault"}); a setter
   without a reply drops its request instead. One numbered fault at a time; 1 when accepted.
   SorvakStandinFailedCall: the name of the function that fault hit, null before it fired. */
SORVAK_STANDIN_API int SorvakStandinFailCallNumber(int64_t k, const char* ruleJson);
SORVAK_STANDIN_API void SorvakStandinMarkCallCount(void);
SORVAK_STANDIN_API int64_t SorvakStandinCallCount(void);
SORVAK_STANDIN_API char* SorvakStandinFailedCall(void);

/* The calls recorded since the last reset, as a JSON array (tokens masked). */
SORVAK_STANDIN_API char* SorvakStandinCallLog(void);

/* Settings, state directory, sign-in and text counters as one JSON object. */
SORVAK_STANDIN_API char* SorvakStandinStatus(void);

/* Texts handed out and not yet released; releases of pointers the core never handed out. */
SORVAK_STANDIN_API int64_t SorvakStandinOutstandingStrings(void);
SORVAK_STANDIN_API int64_t SorvakStandinUnknownFrees(void);

typedef int (*SorvakStandinResetFn)(const char* scenarioJson, const char* stateDirectory);
typedef int (*SorvakStandinBrowserVisitFn)(const char* url);
typedef int (*SorvakStandinCompleteSignInFn)(void);
typedef int (*SorvakStandinFailSignInFn)(const char* error);
typedef int64_t (*SorvakStandinWaitingCompletionsFn)(void);
typedef void (*SorvakStandinExpireTokensFn)(void);
typedef int (*SorvakStandinSetFaultFn)(const char* faultJson);
typedef void (*SorvakStandinClearFaultsFn)(void);
typedef int (*SorvakStandinFailCallNumberFn)(int64_t k, const char* ruleJson);
typedef void (*SorvakStandinMarkCallCountFn)(void);
typedef int64_t (*SorvakStandinCallCountFn)(void);
typedef char* (*SorvakStandinFailedCallFn)(void);
typedef char* (*SorvakStandinCallLogFn)(void);
typedef char* (*SorvakStandinStatusFn)(void);
typedef int64_t (*SorvakStandinOutstandingStringsFn)(void);
typedef int64_t (*SorvakStandinUnknownFreesFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* SORVAK_STANDIN_CONTROLS_H */
