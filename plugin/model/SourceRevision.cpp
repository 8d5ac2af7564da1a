/*
 * Fills in the version half of a model's source revision and builds the key that scopes an
 * upload's session temporary directory. The id is passed through untouched in every case; only the
 * version depends on the model's origin and the Windchill iteration query.
 */
#include "SourceRevision.h"

#include "CreoModelQueries.h"
#include "WindchillUtils.h"
#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"

SourceRevision resolveSourceRevision(const wfcWModel_ptr& model, std::string sourceRevisionId) {
  if (!model) {
    logWarning("Model pointer is null; unable to resolve source revision version.");
    return {std::move(sourceRevisionId), std::string()};
  }
  if (!WindchillUtils::isWindchillOrigin(toStdString(model->GetOrigin()))) {
    // A model not loaded from Windchill always gets version "1".
    return {std::move(sourceRevisionId), "1"};
  }
  const CreoQueryResult iteration = CreoModelQueries::GetVersion(model);
  switch (iteration.status) {
    case CreoQueryStatus::Value:
      return {std::move(sourceRevisionId), iteration.value};
    case CreoQueryStatus::ToolkitError:
      logError("Windchill model iteration could not be read; leaving source revision version empty.");
      return {std::move(sourceRevisionId), std::string()};
    // An empty result or an unexpected error also falls back to "1", whereas a toolkit error
    // leaves the version empty.
    case CreoQueryStatus::Empty:
    case CreoQueryStatus::UnexpectedError:
      break;
  }
  logInfo("Windchill model iteration unavailable; defaulting source revision version to 1.");
  return {std::move(sourceRevisionId), "1"};
}

std::string makeUploadTempScopeKey(const ModelMetadata& metadata) {
  std::string key = metadata.uniqueId;
  const auto append = [&key](const std::string& piece) {
    // A "|" is added only after a non-empty key, so empty pieces leave no stray separator. For
    // example, id "a b c", revision "B" and path "/w/m.prt" give "a b c|B|/w/m.prt"; with an empty
    // id and revision, no path and file name "m.prt", the key is just "m.prt".
    if (!key.empty()) {
      key += "|";
    }
    key += piece;
  };
  if (!metadata.sourceRevisionId.empty()) {
    append(metadata.sourceRevisionId);
  }
  if (metadata.modelPath) {
    append(pathToUtf8(*metadata.modelPath));
  } else if (!metadata.fileName.empty()) {
    append(metadata.fileName);
  }
  return key;
}
