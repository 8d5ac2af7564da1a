// A toolkit application for the DLL-mode runtime's test: counts its entries and answers the
// start with 0 only for the arguments the test passes.
#include <pfcGlobal.h>

#include <cstring>

#if defined(_WIN32)
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
int starts = 0;
int stops = 0;
}  // namespace

extern "C" int initializePlugin(int argc, char* argv[], char* version, char* build, wchar_t errbuf[80]) {
  ++starts;
  const bool expected = argc == 2 && std::strcmp(argv[1], "-probe") == 0 && std::strcmp(version, "9.0") == 0 &&
                        std::strcmp(build, "M070") == 0 && errbuf != nullptr;
  return expected ? 0 : 1;
}

extern "C" void terminatePlugin() {
  ++stops;
}

PROBE_EXPORT int probeStarts() {
  return starts;
}

PROBE_EXPORT int probeStops() {
  return stops;
}
