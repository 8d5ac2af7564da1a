// Who a model is for an upload: its source revision, and the scope key of its staging directory.
#pragma once

#include "model/ModelMetadata.h"

#include <wfcModel.h>

#include <string>

struct SourceRevision {
  // Passed through from the caller.
  std::string id;
  // The Windchill iteration of a workspace model, "1" for any other; empty when unknown.
  std::string version;
};

// Lets a toolkit exception of the origin read through.
SourceRevision resolveSourceRevision(const wfcWModel_ptr& model, std::string sourceRevisionId);

// unique id, then "|" revision id, then "|" path (or file name); a new key means a new
// session temporary directory.
std::string makeUploadTempScopeKey(const ModelMetadata& metadata);
