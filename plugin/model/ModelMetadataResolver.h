// Resolving a model's metadata from Creo and its file on disk; Creo's user-interface thread.
#pragma once

#include "model/ModelMetadata.h"

#include <wfcModel.h>

#include <filesystem>
#include <optional>
#include <string>

// Every field, in the record's order. `localPath` is the caller's local copy of a Windchill model
// (taken unchanged); without it the path comes from the origin. Throws the embedded-component
// error (a std::runtime_error for the user), toolkit exceptions and filesystem errors as
// described per resolver.
ModelMetadata getModelMetadata(const wfcWModel_ptr& model,
                               const std::optional<std::filesystem::path>& localPath = std::nullopt);

// What staging needs of a model, without the size walk, the header scan or the revision: file
// name, model path and the family-table flags; the other fields keep their defaults. Lets an
// export resolve each model once instead of re-walking every sub-assembly at every level.
ModelMetadata getStagingMetadata(const wfcWModel_ptr& model);

namespace ModelMetadataResolver {
std::string resolveFileName(const wfcWModel_ptr& model);
std::optional<std::filesystem::path> resolveModelPath(const wfcWModel_ptr& model);
// Megabytes, two decimals; an assembly adds each distinct component file once. `directory`
// takes local copies of Windchill components; without it they are left out.
double resolveFileSize(const std::optional<std::filesystem::path>& path, const wfcWModel_ptr& model,
                       const std::optional<std::filesystem::path>& directory);
std::string resolveLastModified(const std::optional<std::filesystem::path>& path);
std::string resolveSourceRevisionId(const wfcWModel_ptr& model);
// The header scan: "UOBJ_ID" line before "END_OF_UGC_HEADER".
std::string resolveUniqueId(const std::optional<std::filesystem::path>& path);
void classifyFamilyTable(const wfcWModel_ptr& model, bool& isFamilyTableGeneric, bool& isFamilyTableInstance);
std::string resolveLifecycleState(const wfcWModel_ptr& model);
}  // namespace ModelMetadataResolver
