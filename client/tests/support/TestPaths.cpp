#include "TestPaths.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace nubrix_test {
namespace {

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

std::string besideProgram(const std::string& fileName) {
  return (std::filesystem::path(moduleFileName(nullptr)).parent_path() / fileName).string();
}

std::string loadedModulePath(const char* moduleName) {
  HMODULE module = GetModuleHandleA(moduleName);
  if (module == nullptr) {
    throw std::runtime_error(std::string("module not loaded: ") + moduleName);
  }
  return moduleFileName(module);
}

}  // namespace nubrix_test
