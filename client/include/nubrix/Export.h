// Symbol visibility of the nubrix interface. Callers declare nothing as imported, so the
// plug-in can bind these functions through the delay-load mechanism.
#pragma once

#if defined(_WIN32)
#if defined(NUBRIX_BUILDING_LIBRARY)
#define NUBRIX_API __declspec(dllexport)
#else
#define NUBRIX_API
#endif
#else
#define NUBRIX_API __attribute__((visibility("default")))
#endif
