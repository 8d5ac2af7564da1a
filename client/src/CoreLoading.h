// Loading the service core into the process, once, and finding its functions. The only place
// of the client library that talks to the operating system's loader.
#pragma once

#include <string>

namespace nubrix {

struct LoadedCore {
  void* module = nullptr;
  std::string path;
};

// The core loaded in this process. An empty path means the core beside this library. A failed
// load is remembered and thrown again for every later request; a failure to find this library's
// own directory is not, so the next request tries again. Throws NubrixException.
LoadedCore loadCoreOnce(const std::string& requestedPath);

using CoreFunction = void (*)();

// The exported function of that name, or null.
CoreFunction findCoreFunction(void* module, const char* name);

}  // namespace nubrix
