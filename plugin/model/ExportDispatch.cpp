// The entry of the staging: the branch by origin and type, parts and assemblies from the local
// disk, and the depth-first walk of an assembly's components.
#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "core/SessionTempDirectory.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "model/StagingCopy.h"
#include "model/StagingNames.h"
#include "model/ToolkitHelpers.h"
#include "model/WindchillUtils.h"

#include <pfcComponentFeat.h>
#include <wfcAssembly.h>

#include <stdexcept>

namespace {

// Every assembly failure shows this one text; only the recorded reason and the log line differ
// between failures.
const char* const kMissingPartsMessage =
    "Some referenced parts are missing.\nReopen the assembly with all files loaded, then try again.";
// This begins the log lines written when fetching a component fails.
const char* const kWhere = "ModelExporter::exportToTempDirectory()";

// The staged copy of a model file: the temp directory joined with the file's own name, when
// that name is one plain path element.
std::optional<std::filesystem::path> stagedModelTarget(const std::filesystem::path& tempDirectory,
                                                       const std::filesystem::path& modelPath) {
  // The name is the last element of the model path; any name that isNotPlainPathElement rejects
  // gives no target.
  const std::string name = pathToUtf8(modelPath.filename());
  return isPlainPathElement(name) ? stagingPathFor(tempDirectory, name) : std::nullopt;
}

}  // namespace

std::vector<ExportedFile> ModelExporter::exportToTempDirectory(wfcWModel_ptr model, bool isRoot) {
  // Once an error is recorded, every later call returns nothing. This stops the remaining
  // components of an assembly from being staged after the first failure.
  if (!errorMessage.empty()) {
    return {};
  }
  const std::string fileName = toStdString(model->GetFileName());
  logDebug("Requesting session temp directory for model export: model=", fileName);
  // Every call of one exporter uses the same scopeKey, so all staged files land in one directory.
  const std::filesystem::path tempDirectory = getScopedSessionTempDirectory(scopeKey);
  logDebug("Session temp directory resolved for export: path=", tempDirectory);
  const std::string origin = toStdString(model->GetOrigin());
  // The metadata is cached by file name and origin, so a component used many times is resolved
  // only once.
  const ModelMetadata& metadata = metadataOf(model, fileName, origin);
  const pfcModelType type = model->GetType();

  // Windchill drawings still go to the PDF export, and Windchill family-table instances fall to
  // the switch. There an instance part goes to exportFamilyTableInstance and an instance assembly
  // goes to exportAssembly.
  if (WindchillUtils::isWindchillOrigin(origin) && type != pfcMDL_DRAWING && !metadata.isFamilyTableInstance) {
    return exportWindchillModel(model, origin, tempDirectory);
  }
  switch (type) {
    case pfcMDL_PART:
      if (metadata.isFamilyTableInstance) {
        return exportFamilyTableInstance(model, tempDirectory, isRoot);
      }
      return exportPart(model, fileName, metadata, tempDirectory);
    case pfcMDL_ASSEMBLY:
      return exportAssembly(model, fileName, metadata, tempDirectory, isRoot);
    case pfcMDL_DRAWING:
      return exportDrawing(model, origin, metadata, tempDirectory);
    default:
      logError("Upload failed: Unknown model type");
      return recordError("Unsupported model type encountered during export.",
                         "This model type is not supported for upload.");
  }
}

// The model handle is not used; the file copied is metadata.modelPath.
std::vector<ExportedFile> ModelExporter::exportPart(const wfcWModel_ptr&, const std::string& fileName,
                                                    const ModelMetadata& metadata,
                                                    const std::filesystem::path& tempDirectory) {
  const char* const message = "We couldn't access the selected model file for upload. Please reopen the model and try again.";
  if (!metadata.modelPath) {
    logError("Upload failed: empty model path.");
    return recordError("Selected model could not be resolved to a local file for upload.", message);
  }
  const std::filesystem::path& modelPath = *metadata.modelPath;
  // Entered before the copy, in one look-up: a copy that fails ends the whole export anyway.
  if (!stagedSourcePaths.insert(modelPath)) {
    logDebug("Skipping temp. directory export for already exported model:", fileName);
    return {};
  }
  const std::optional<std::filesystem::path> target = stagedModelTarget(tempDirectory, modelPath);
  if (!target) {
    logError("Upload failed: model file name cannot name a file in the temp directory: ", modelPath);
    return recordError("Selected model file name cannot be used as a staged file name.", message);
  }
  logDebug("Staging model file: ", modelPath);
  copyIntoStaging(modelPath, *target);
  logDebug("Model file staged: ", *target);
  // The record leaves the other fields empty, so the file is uploaded under its own name with the
  // revision of the upload context.
  return {ExportedFile{*target, {}, {}, {}}};
}

std::vector<ExportedFile> ModelExporter::exportAssembly(const wfcWModel_ptr& model, const std::string& fileName,
                                                        const ModelMetadata& metadata,
                                                        const std::filesystem::path& tempDirectory, bool isRoot) {
  try {
    // Toolkit exceptions and runtime errors thrown anywhere in the recursive walk surface here,
    // and each of them ends the whole export with kMissingPartsMessage.
    return exportAssemblySteps(model, fileName, metadata, tempDirectory, isRoot);
  } catch (const xthrowable& error) {
    const std::string kind = toolkitErrorText(error);
    if (kind == "pfcXToolkitNotFound") {
      logError("ModelExporter: assembly child model or descriptor was not found during export.");
      return recordError("Assembly child model or descriptor was not found during export.", kMissingPartsMessage);
    }
    if (kind == "pfcXToolkitNoPermission") {
      logError("ModelExporter: Creo lacks permission to retrieve an assembly child during export.");
      return recordError("Creo lacked permission to retrieve an assembly child during export.", kMissingPartsMessage);
    }
    logError("Creo toolkit error while exporting assembly components. exception=", kind);
    return recordError("Creo toolkit error while exporting assembly components.", kMissingPartsMessage);
  } catch (const std::runtime_error& error) {
    logError("An error occurred while exporting assembly components: ", error.what());
    return recordError("Unexpected error while exporting assembly components.", kMissingPartsMessage);
  }
}

std::vector<ExportedFile> ModelExporter::exportAssemblySteps(const wfcWModel_ptr& model, const std::string& fileName,
                                                             const ModelMetadata& metadata,
                                                             const std::filesystem::path& tempDirectory, bool isRoot) {
  logDebug("Exporting assembly and child components for upload");
  // The components are listed before the parent is staged, so a toolkit failure while listing them
  // stops the export before anything is copied.
  const pfcFeatures_ptr components = wfcWAssembly::cast(model)->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  logDebug("Exporting parent assembly file to temp. directory");
  std::vector<ExportedFile> result;

  const std::optional<std::filesystem::path>& modelPath = metadata.modelPath;
  // Only a family-table instance may lack a model path; any other assembly without one is an
  // error.
  if (!modelPath && !metadata.isFamilyTableInstance) {
    logError("Parent assembly file not found!");
    return recordError("Parent assembly file was not found during export.", kMissingPartsMessage);
  }
  // An assembly that was already staged contributes nothing the second time, and neither do its
  // components.
  if (modelPath && stagedSourcePaths.contains(*modelPath)) {
    logDebug("Skipping temp. directory export for already exported model:", fileName);
    return {};
  }
  // The instance's records come back accelerator first, then generic when there is one. An empty
  // list with no recorded error means the instance was already staged.
  if (metadata.isFamilyTableInstance) {
    logDebug("Exporting generic and accelerator file for assembly parent");
    std::vector<ExportedFile> parent = exportFamilyTableInstance(model, tempDirectory, isRoot);
    if (!errorMessage.empty()) {
      return {};
    }
    if (parent.empty()) {
      logDebug("Skipping already-staged family table assembly parent.");
      return {};
    }
    if (parent.size() >= 2) {
      logDebug("Exported generic file for assembly parent: ", parent[1].localPath);
    }
    logDebug("Exported accelerator file for assembly parent: ", parent[0].localPath);
    result = std::move(parent);
  } else {
    logDebug("Exporting parent file for non-FT/generic assembly");
    const std::optional<std::filesystem::path> target = stagedModelTarget(tempDirectory, *modelPath);
    if (!target) {
      logError("Parent assembly file name cannot name a file in the temp directory: ", *modelPath);
      return recordError("Parent assembly file name cannot be used as a staged file name.", kMissingPartsMessage);
    }
    copyIntoStaging(*modelPath, *target);
    logDebug("Parent assembly file exported to: ", *target);
    result.push_back(ExportedFile{*target, {}, {}, {}});
  }
  if (modelPath) {
    // The path is entered only after the parent is staged, unlike exportPart, which enters it
    // before copying. An instance parent with no model path enters nothing.
    stagedSourcePaths.insert(*modelPath);
  }

  logDebug("Exporting child components of assembly");
  // A null component list counts as zero components, so the parent's own records are returned
  // alone.
  const xint count = components.isnull() ? 0 : components->getarraysize();
  for (xint index = 0; index < count; ++index) {
    // The callback runs once before each component, whether that component is skipped, fails or is
    // staged.
    if (pumpCallback) {
      pumpCallback();
    }
    const pfcFeature_ptr feature = components->get(index);
    const pfcComponentFeat_ptr component = pfcComponentFeat::cast(feature);
    // A single feature that is not a component fails the whole export.
    if (component.isnull()) {
      logError("Unable to cast child feature to component");
      return recordError("Unable to cast assembly child feature to component.", kMissingPartsMessage);
    }
    // A suppressed component is logged and skipped without recording an error, so the export goes
    // on without it.
    if (isComponentSuppressed(feature)) {
      const pfcModelDescriptor_ptr descriptor = component->GetModelDescr();
      const std::string name = descriptor.isnull() ? std::string("undefined") : toStdString(descriptor->GetFullName());
      logError(kWhere, " - Skipping suppressed component in assembly. Suppressed component: ", name,
               ". Assembly: ", fileName);
      continue;
    }
    const wfcWModel_ptr child = fetchComponentModel(component->GetModelDescr(), kWhere);
    if (child.isnull()) {
      logError("Unable to retrieve child model from descriptor");
      return recordError("Unable to retrieve assembly child model from descriptor.", kMissingPartsMessage);
    }
    // This recursion gives a depth-first order. For assembly A holding B (which holds C) and then
    // D, the records come out as A, B, C, D.
    std::vector<ExportedFile> childFiles = exportToTempDirectory(child, false);
    // An error anywhere below this component discards everything gathered so far, including the
    // parent's records.
    if (!errorMessage.empty()) {
      return {};
    }
    result.insert(result.end(), std::make_move_iterator(childFiles.begin()), std::make_move_iterator(childFiles.end()));
  }
  logDebug("Extracted all components succesfully from assembly");
  return result;
}

// The component's model from the session, else retrieved; an empty handle when neither works.
wfcWModel_ptr ModelExporter::fetchComponentModel(const pfcModelDescriptor_ptr& descriptor, const char* where) {
  // The session's loaded model is tried first and RetrieveModel second. Every exception from
  // either call is logged and swallowed, so this function never throws.
  wfcWModel_ptr child;
  try {
    child = wfcWModel::cast(session->GetModelFromDescr(descriptor));
  } catch (const xthrowable& error) {
    logError(where, " - Creo toolkit error fetching assembly component via GetModelFromDescr(): ",
             toolkitErrorText(error));
  } catch (...) {
    logError(where, " - An error occurred fetching assembly component via GetModelFromDescr().");
  }
  if (!child.isnull()) {
    return child;
  }
  logDebug(where, " - GetModelFromDescr() returned no model. Falling back to RetrieveModel().");
  try {
    child = wfcWModel::cast(session->RetrieveModel(descriptor));
  } catch (const xthrowable& error) {
    logError(where, " - Creo toolkit error fetching assembly component via RetrieveModel(): ",
             toolkitErrorText(error));
  } catch (...) {
    logError(where, " - An error occurred fetching assembly component via RetrieveModel().");
  }
  // This can still be a null handle, and the caller then records an error.
  return child;
}
