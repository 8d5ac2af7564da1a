// pelorin-creo.dll's own source. The delay-load runtime calls delayLoadHook before it loads
// nubrix.dll and again when its own load failed (Windows lane; unused elsewhere).
#include "NubrixLoading.h"

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = delayLoadHook;
PfnDliHook __pfnDliFailureHook2 = delayLoadHook;
}
