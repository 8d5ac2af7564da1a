// The revision that the records of a Windchill model carry.
#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "model/CreoModelQueries.h"

// Returns the revision the model queries report when they give a value. A toolkit error there ends
// the lookup with nothing. Any other status falls back to the model's own version stamp. A stamp
// read that throws, or an empty stamp, also gives nothing, and each such case is logged. Callers
// therefore get the revision value, a non-empty version stamp, or nothing.
std::optional<std::string> resolveWindchillRevision(const wfcWModel_ptr& model) {
  const CreoQueryResult revision = CreoModelQueries::GetRevision(model);
  if (revision.status == CreoQueryStatus::Value) {
    return revision.value;
  }
  if (revision.status == CreoQueryStatus::ToolkitError) {
    logError("Failed to resolve Windchill model revision during export.");
    return std::nullopt;
  }
  std::string stamp;
  try {
    stamp = toStdString(model->GetVersionStamp());
  } catch (const xthrowable& error) {
    logError("Failed to resolve Windchill version stamp during export: ", toolkitErrorText(error));
    return std::nullopt;
  }
  if (stamp.empty()) {
    logWarning("Windchill model has neither a revision nor an internal version stamp.");
    return std::nullopt;
  }
  logInfo("Windchill model revision unavailable; using per-model version stamp: ", stamp);
  return stamp;
}
