/*
 * Finds files beside the running test program or beside a loaded module by reading module file
 * names from the Windows API and replacing the last path component.
 */
#include "TestPaths.h"

#include <windows.h>

#include <stdexcept>

namespace nubrix_test {
namespace {

// A zero length is a failure, and a length equal to the buffer size means the name was cut off;
// both throw instead of giving a partial path.
std::string moduleFileName(HMODULE module) {
  std::string buffer(32768, '\0');
  const DWORD length = GetModuleFileNameA(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) {
    throw std::runtime_error("cannot read a module file name");
  }
  buffer.resize(length);
  return buffer;
}

}  // namespace

std::string besideFile(const std::string& filePath, const std::string& fileName) {
#if defined(_WIN32)
  const std::size_t separator = filePath.find_last_of("\\/");
#else
  const std::size_t separator = filePath.find_last_of('/');
#endif
  // With no separator, npos + 1 wraps to 0, so the result is `fileName` alone.
  return filePath.substr(0, separator + 1) + fileName;
}

std::string besideProgram(const std::string& fileName) {
  return besideFile(moduleFileName(nullptr), fileName);
}

std::string loadedModulePath(const char* moduleName) {
  HMODULE module = GetModuleHandleA(moduleName);
  if (module == nullptr) {
    throw std::runtime_error(std::string("module not loaded: ") + moduleName);
  }
  return moduleFileName(module);
}

}  // namespace nubrix_test
