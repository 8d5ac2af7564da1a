#pragma once

#include <nubrix/Export.h>

#include <stdexcept>
#include <string>

namespace nubrix {

// The client library's one exception type; defined entirely here so that both modules
// agree on it without importing anything.
class NUBRIX_API NubrixException : public std::runtime_error {
 public:
  explicit NubrixException(const std::string& message) : std::runtime_error(message) {}
  explicit NubrixException(const char* message) : std::runtime_error(message) {}
};

}  // namespace nubrix
