// Guarded toolkit queries: reading the Windchill revision or iteration of a model that was never
// checked in may throw or even fault inside Creo; these never throw.
#pragma once

#include <wfcModel.h>

#include <cstdint>
#include <string>

enum class CreoQueryStatus : std::int32_t {
  Value = 0,            // a non-empty text, in value
  Empty = 1,            // a null model handle, or an empty text
  ToolkitError = 2,     // a toolkit exception, its kind name in error
  UnexpectedError = 3,  // anything else, a processor-level fault included
};

struct CreoQueryResult {
  CreoQueryStatus status = CreoQueryStatus::Empty;
  std::string value;
  std::string error;
};

namespace CreoModelQueries {
CreoQueryResult GetRevision(const wfcWModel_ptr& model);
CreoQueryResult GetVersion(const wfcWModel_ptr& model);
}  // namespace CreoModelQueries
