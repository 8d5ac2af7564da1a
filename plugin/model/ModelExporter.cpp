#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "model/ModelMetadataResolver.h"

#include <utility>

ModelExporter::ModelExporter(wfcWSession_ptr session, std::string scopeKey, std::function<void()> pumpCallback)
    : session(std::move(session)), scopeKey(std::move(scopeKey)), pumpCallback(std::move(pumpCallback)) {}

std::vector<ExportedFile> ModelExporter::recordError(std::string reason, std::string message) {
  if (errorMessage.empty()) {
    errorMessage = std::move(message);
    errorReason = std::move(reason);
  }
  return {};
}

std::string makeStagedKey(const std::string& first, const std::string& second) {
  return first + '\n' + second;
}

std::optional<std::filesystem::path> ModelExporter::isAlreadyStaged(const std::string& first,
                                                                    const std::string& second) const {
  const auto found = stagedFilesByKey.find(makeStagedKey(first, second));
  if (found == stagedFilesByKey.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool ModelExporter::markStaged(const std::string& first, const std::string& second,
                               const std::filesystem::path& localPath) {
  return stagedFilesByKey.emplace(makeStagedKey(first, second), localPath).second;
}

// A model is known in the session by its file name and where it came from; an assembly meets the
// same component model once per use. Staging reads only what the dispatch needs (file name, model
// path, family-table flags): the full metadata would walk every sub-assembly again at each level.
const ModelMetadata& ModelExporter::metadataOf(const wfcWModel_ptr& model, const std::string& fileName,
                                               const std::string& origin) {
  std::string key = makeStagedKey(fileName, origin);
  const auto found = metadataByModel.find(key);
  if (found != metadataByModel.end()) {
    return found->second;
  }
  // Read before the entry is made, so a failed read leaves no entry behind.
  return metadataByModel.emplace(std::move(key), getStagingMetadata(model)).first->second;
}
