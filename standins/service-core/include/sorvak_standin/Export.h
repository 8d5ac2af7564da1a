/* Visibility of the stand-in core's exports. */
#ifndef SORVAK_STANDIN_EXPORT_H
#define SORVAK_STANDIN_EXPORT_H

#if defined(_WIN32)
#if defined(SORVAK_STANDIN_BUILDING)
/* Defined only while compiling the core itself; every other includer imports these functions. */
#define SORVAK_STANDIN_API __declspec(dllexport)
#else
#define SORVAK_STANDIN_API __declspec(dllimport)
#endif
#else
/* Default visibility keeps these exported under hidden-by-default builds. */
#define SORVAK_STANDIN_API __attribute__((visibility("default")))
#endif

#endif /* SORVAK_STANDIN_EXPORT_H */
