// Staging of models from a Windchill workspace is not available in this version: both entries
// record the export error with the message every Windchill staging failure shows.
#include "model/ModelExporter.h"

#include "core/Logging.h"

namespace {
const char* const kWindchillMessage =
    "We couldn't access all required Windchill files. Refresh the workspace or reopen the model, then try again.";
}  // namespace

std::vector<ExportedFile> ModelExporter::exportWindchillModel(wfcWModel_ptr, std::string origin,
                                                              std::filesystem::path) {
  logError("ModelExporter: Windchill model staging is not available yet: ", origin);
  return recordError("Windchill model staging is not available yet.", kWindchillMessage);
}

std::vector<ExportedFile> ModelExporter::exportWindchillFamilyTableInstance(wfcWModel_ptr, std::filesystem::path,
                                                                            bool) {
  logError("ModelExporter: Windchill family table instance staging is not available yet.");
  return recordError("Windchill family table instance staging is not available yet.", kWindchillMessage);
}
