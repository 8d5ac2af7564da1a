// Paths beside the running test program, where the build puts the libraries it loads.
#pragma once

#include <string>

namespace nubrix_test {

// `fileName` in the directory of `filePath`. The bytes are kept as the system gave them (a
// conversion through the standard path type would rewrite a non-ASCII name on Windows).
std::string besideFile(const std::string& filePath, const std::string& fileName);

// The directory of the running program joined with `fileName`, as the platform writes it.
std::string besideProgram(const std::string& fileName);

// The full file name of a loaded module, found by its file name.
std::string loadedModulePath(const char* moduleName);

}  // namespace nubrix_test
