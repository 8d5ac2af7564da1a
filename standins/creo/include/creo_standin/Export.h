// Visibility of the Creo stand-in library (creo-toolkit.dll).
#pragma once

#if defined(_WIN32)
#if defined(CREO_STANDIN_BUILDING)
#define CREO_API __declspec(dllexport)
#else
#define CREO_API __declspec(dllimport)
#endif
#else
#define CREO_API __attribute__((visibility("default")))
#endif
