// Staging of models opened from a Windchill workspace: the model file copied out of the
// workspace, with its Windchill revision and iteration, and an assembly's components after it.
#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "model/CreoModelQueries.h"
#include "model/ToolkitHelpers.h"
#include "model/WindchillUtils.h"

#include <pfcComponentFeat.h>
#include <pfcExceptions.h>
#include <wfcAssembly.h>

#include <exception>
#include <utility>

namespace {

constexpr char kWindchillAccess[] =
    "We couldn't access all required Windchill files. Refresh the workspace or reopen the model, then try again.";
constexpr char kRevisionUnreadable[] =
    "We couldn't read the Windchill revision information required for upload. Please reopen the model and try again.";
constexpr char kPartsMissing[] = "Some referenced parts are missing.\nReopen the assembly with all files loaded, then try again.";
constexpr char kWhere[] = "ModelExporter::exportWindchillModel()";

}  // namespace

// Stages a workspace model and, for an assembly, each unsuppressed component through
// exportToTempDirectory, with the model's own copy first in the result. Each failure records its
// messages through recordError and returns what that gives. A model already staged gives an empty
// list without an error.
std::vector<ExportedFile> ModelExporter::exportWindchillModel(wfcWModel_ptr model, std::string origin,
                                                              std::filesystem::path tempDirectory) {
  const std::string fileName = toStdString(model->GetFileName());
  // The staged set is looked up by origin together with this local name, not by the raw file name.
  const std::string localName = windchillLocalFileName(origin, fileName);
  logDebug("ModelExporter: Windchill model raw GetFileName()=", fileName, ", GetOrigin()=", origin);
  if (isAlreadyStaged(origin, localName)) {
    logDebug("Skipping already-staged Windchill model: ", fileName);
    return {};
  }
  // The copy lands under the origin's own name; one that is not a plain file name gives no copy
  // and nothing is written.
  const auto copy = WindchillUtils::ensureLocalCopy(session, origin, fileName, tempDirectory);
  if (!copy) {
    logError("Failed to stage Windchill model locally for export: ", fileName);
    return recordError("Failed to stage Windchill model locally for export.", kWindchillAccess);
  }
  // The copy is marked before the revision is read, so a later failure still leaves it recorded as
  // staged.
  markStaged(origin, localName, *copy);
  const auto revision = resolveWindchillRevision(model);
  if (!revision) {
    return recordError("Failed to resolve Windchill model revision during export.", kRevisionUnreadable);
  }
  // The iteration stays "1" when the query gives neither a value nor a toolkit error; only a
  // toolkit error stops the export.
  std::string iteration = "1";
  const CreoQueryResult version = CreoModelQueries::GetVersion(model);
  if (version.status == CreoQueryStatus::Value) {
    iteration = version.value;
  } else if (version.status == CreoQueryStatus::ToolkitError) {
    logError("Failed to resolve Windchill model iteration during export.");
    return recordError("Failed to resolve Windchill model iteration during export.", kRevisionUnreadable);
  }
  ExportedFile own;
  own.localPath = *copy;
  own.sourceRevisionVersion = iteration;
  own.sourceRevisionId = *revision;
  // Only assemblies go on to their components; every other type returns its single staged file.
  if (model->GetType() != pfcMDL_ASSEMBLY) {
    return {own};
  }

  try {
    const wfcWAssembly_ptr assembly = wfcWAssembly::cast(model);
    const pfcFeatures_ptr features = assembly->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
    std::vector<ExportedFile> result{own};
    logDebug("Exporting child components of Windchill assembly: ", fileName);
    // A null feature list counts as no components, leaving only the assembly's own file.
    const xint count = features ? features->getarraysize() : 0;
    for (xint index = 0; index < count; ++index) {
      if (pumpCallback) {
        pumpCallback();
      }
      // A feature that does not cast to a component fails the whole export instead of being
      // skipped.
      const pfcComponentFeat_ptr component = pfcComponentFeat::cast(features->get(index));
      if (!component) {
        logError("Unable to cast child feature to component.");
        return recordError("Unable to cast Windchill assembly child feature to component.", kPartsMissing);
      }
      // Suppressed components are logged and skipped rather than treated as missing.
      if (isComponentSuppressed(component)) {
        const pfcModelDescriptor_ptr descriptor = component->GetModelDescr();
        logError(kWhere, " - Skipping suppressed component in assembly. Suppressed component: ",
                 descriptor ? toStdString(descriptor->GetFileName()) : std::string("undefined"), ". Assembly: ",
                 fileName);
        continue;
      }
      const wfcWModel_ptr child = fetchComponentModel(component->GetModelDescr(), kWhere);
      if (!child) {
        logError("Unable to retrieve child model from descriptor.");
        return recordError("Unable to retrieve Windchill assembly child model from descriptor.", kPartsMissing);
      }
      // The child goes through the general export with false as its second argument. An error
      // message it records ends this export with an empty list, dropping the files gathered so
      // far.
      std::vector<ExportedFile> staged = exportToTempDirectory(child, false);
      if (!getErrorMessage().empty()) {
        return {};
      }
      result.insert(result.end(), staged.begin(), staged.end());
    }
    logDebug("Extracted all components successfully from Windchill assembly: ", fileName);
    return result;
  } catch (const xthrowable& error) {
    const std::string kind = toolkitErrorText(error);
    // The toolkit exception's class name picks the user message. Not-found and any other toolkit
    // error point to missing parts, and no-permission points to workspace access.
    if (kind == "pfcXToolkitNotFound") {
      logError("ModelExporter: Windchill assembly child model or descriptor was not found during export: ", fileName);
      return recordError("Windchill assembly child model or descriptor was not found during export.", kPartsMissing);
    }
    if (kind == "pfcXToolkitNoPermission") {
      logError("ModelExporter: Creo lacks permission to retrieve a Windchill assembly child during export: ", fileName);
      return recordError("Creo lacked permission to retrieve a Windchill assembly child during export.",
                         kWindchillAccess);
    }
    logError("Creo toolkit error while exporting Windchill assembly components: ", fileName, ", exception=", kind);
    return recordError("Creo toolkit error while exporting Windchill assembly components.", kPartsMissing);
  } catch (const std::exception& error) {
    logError("Error exporting Windchill assembly components: ", error.what());
    return recordError("Unexpected error while exporting Windchill assembly components.", kPartsMissing);
  }
}
