// What a value-returning function answers: each text may be absent (a null pointer).
#pragma once

#include <optional>
#include <string>

namespace sorvakstandin {

struct Reply {
  std::optional<std::string> payload;
  std::optional<std::string> error;

  static Reply ok(std::string payload) { return Reply{std::move(payload), std::nullopt}; }
  static Reply fail(std::string error) { return Reply{std::nullopt, std::move(error)}; }
};

// The error texts of a request the service refused, in the core's wording.
inline std::string httpError(int status, const std::string& reason) {
  return "request failed: received non-200 status code: " + std::to_string(status) + ": " + reason;
}

inline const char* kNotInitialized = "sorvak not initialized";
inline const char* kRevisionNotFound =
    "The revision or asset you requested does not exist or you do not have permission to access it.";

}  // namespace sorvakstandin
