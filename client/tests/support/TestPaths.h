// Paths beside the running test program, where the build puts the libraries it loads.
#pragma once

#include <string>

namespace nubrix_test {

// The directory of the running program joined with `fileName`, as the platform writes it.
std::string besideProgram(const std::string& fileName);

// The full file name of a loaded module, found by its file name.
std::string loadedModulePath(const char* moduleName);

}  // namespace nubrix_test
