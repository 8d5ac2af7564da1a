/*
 * Gathers a Creo model's upload metadata from the toolkit and from the model's file on disk.
 * getModelMetadata runs the resolvers in a fixed order. Its size resolution walks assembly
 * components recursively through fileSize and componentSizes, which share a function-static set of
 * files already counted; that set must be emptied between resolutions. Windchill components are
 * measured from local copies placed in a directory that is asked for only when first needed. That
 * directory's scope key needs the unique id and revision id, so those two may be resolved during
 * the size walk and are then cached for the later steps.
 */
#include "ModelMetadataResolver.h"

#include "CreoModelQueries.h"
#include "SourceRevision.h"
#include "ToolkitHelpers.h"
#include "WindchillUtils.h"
#include "core/Logging.h"
#include "core/SessionTempDirectory.h"
#include "core/TextHelpers.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"

#include <ProAsmcomp.h>
#include <pfcComponentFeat.h>
#include <pfcExceptions.h>
#include <pfcFamily.h>
#include <pfcGlobal.h>
#include <pfcParameter.h>
#include <wfcAssembly.h>
#include <wfcSession.h>

#include <cmath>
#include <ctime>
#include <exception>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

constexpr char kSizePrefix[] = "ModelMetadataResolver::resolveFileSize()";
// Bytes times this gives mebibytes: 2,621,440 bytes × 1/1,048,576 = 2.5.
constexpr double kBytesToMegabytes = 9.5367431640625e-07;  // exactly 1 / 1,048,576

// The files counted during one size resolution, so a file several components share counts once.
PathSet& sizedModelFiles() {
  // Function-static, so its contents persist across calls until cleared. getModelMetadata clears
  // it after the walk and on any exception, and the embedded-component abort clears it too; left
  // filled, it would make the next model skip files counted for the previous one.
  static PathSet files;
  return files;
}

// Where Windchill components are copied to be measured; asked only when one is met.
using CopyDirectory = std::function<std::optional<std::filesystem::path>()>;

// The descriptor's full name, for log lines only; "undefined" when the component has no
// descriptor.
std::string descriptorName(const pfcComponentFeat_ptr& component) {
  const pfcModelDescriptor_ptr descriptor = component->GetModelDescr();
  return descriptor ? toStdString(descriptor->GetFullName()) : std::string("undefined");
}

// True only when the toolkit call succeeds and reports embedded; a failed query counts as not
// embedded.
bool isEmbeddedComponent(const pfcComponentFeat_ptr& component) {
  const ProAsmcomp handle = wfcGetHandleFromObject(pfcObject::cast(component));
  ProBoolean embedded = PRO_B_FALSE;
  return ProAsmcompIsEmbedded(handle, &embedded) == PRO_TK_NO_ERROR && embedded == PRO_B_TRUE;
}

// One fetch of a component model; failures are logged and give an empty handle.
template <class Fetch>
wfcWModel_ptr fetchComponent(Fetch fetch, const char* callName) {
  // Whatever the fetch returns is cast to a wfcWModel. Any exception is logged and swallowed, so
  // the caller sees only an empty handle and can try the other fetch or skip the component.
  try {
    return wfcWModel::cast(fetch());
  } catch (const xthrowable& error) {
    logError(kSizePrefix, " - Creo toolkit error fetching assembly component via ", callName,
             "(): ", toolkitErrorText(error));
  } catch (...) {
    logError(kSizePrefix, " - An error occurred fetching assembly component via ", callName, "().");
  }
  return wfcWModel_ptr();
}

// Declared ahead because the two functions recurse into each other: a sub-assembly component is
// measured by fileSize, which walks that sub-assembly's own components.
double fileSize(const std::optional<std::filesystem::path>& path, const wfcWModel_ptr& model,
                const CopyDirectory& copyDirectory);

// The components of an assembly, each distinct file once.
double componentSizes(const wfcWModel_ptr& model, const CopyDirectory& copyDirectory) {
  // Read only for the lines that name the assembly, so a plain walk asks Creo nothing more.
  const auto assemblyName = [&model] { return toStdString(model->GetFileName()); };
  // The model must be an assembly; fileSize calls this only when GetType() reports
  // pfcMDL_ASSEMBLY.
  const wfcWAssembly_ptr assembly = wfcWAssembly::cast(model);
  const pfcFeatures_ptr features = assembly->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  const wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  double total = 0.0;
  // A null feature list counts as zero components, so the assembly adds 0.
  const xint count = features ? features->getarraysize() : 0;
  for (xint index = 0; index < count; ++index) {
    const pfcComponentFeat_ptr component = pfcComponentFeat::cast(features->get(index));
    if (!component) {
      logError("ModelMetadataResolver: Unable to cast child feature to component");
      continue;
    }
    // Suppressed components are skipped before the embedded check, so a suppressed embedded
    // component does not abort the resolution.
    if (isComponentSuppressed(component)) {
      const std::string suppressed = descriptorName(component);
      logError(kSizePrefix, " - Skipping suppressed component in assembly. Suppressed component: ", suppressed,
               ". Assembly: ", assemblyName());
      continue;
    }
    if (isEmbeddedComponent(component)) {
      logError("Current child is an embedded component in ", assemblyName(),
               ". Unsupported assembly - aborting upload");
      // An embedded component aborts the whole resolution; the counted-file set is emptied first
      // so the next resolution starts with nothing counted.
      sizedModelFiles().clear();
      throw std::runtime_error(
          "The selected assembly contains one or more embedded components.\nAssemblies with embedded components "
          "are currently not supported.");
    }
    const pfcModelDescriptor_ptr descriptor = component->GetModelDescr();
    // GetModelFromDescr is tried first; only an empty result, including a swallowed exception,
    // falls back to RetrieveModel.
    wfcWModel_ptr child = fetchComponent([&] { return session->GetModelFromDescr(descriptor); }, "GetModelFromDescr");
    if (!child) {
      logDebug(kSizePrefix, " - GetModelFromDescr() returned no model. Falling back to RetrieveModel().");
      child = fetchComponent([&] { return session->RetrieveModel(descriptor); }, "RetrieveModel");
    }
    if (!child) {
      logError("ModelMetadataResolver: Unable to retrieve child model from descriptor");
      continue;
    }
    const std::string childOrigin = toStdString(child->GetOrigin());
    const std::filesystem::path originPath = pathFromUtf8(childOrigin);
    // Files already counted are skipped, including the root and any earlier component with the
    // same origin. A file whose size could not be read was never recorded, so a later component
    // that uses it tries again.
    if (sizedModelFiles().contains(originPath)) {
      continue;
    }
    if (!WindchillUtils::isWindchillOrigin(childOrigin)) {
      // fileSize records a local child's file itself; a sub-assembly child recurses from there.
      total += fileSize(originPath, child, copyDirectory);
      continue;
    }
    const std::string childName = toStdString(child->GetFileName());
    // The first Windchill child triggers the directory lookup. When there is no directory,
    // Windchill children add nothing to the total.
    const auto directory = copyDirectory();
    if (!directory) {
      logDebug("Skipping file size for Windchill child component (no temp dir): ", childName);
      continue;
    }
    logDebug("ModelMetadataResolver: Windchill child raw GetFileName()=", childName, ", GetOrigin()=", childOrigin);
    const auto copy = WindchillUtils::ensureLocalCopy(session, childOrigin, childName, *directory);
    if (!copy) {
      logError("Failed to copy Windchill child for size calculation: ", childName);
      continue;
    }
    // The Windchill origin is recorded here because fileSize records only the copy's path; a later
    // component with the same origin is then skipped by the check above.
    sizedModelFiles().insert(originPath);
    total += fileSize(copy, child, copyDirectory);
  }
  return total;
}

double fileSize(const std::optional<std::filesystem::path>& path, const wfcWModel_ptr& model,
                const CopyDirectory& copyDirectory) {
  // Each case that cannot read a size contributes 0 instead of throwing.
  if (!path) {
    logWarning("Skipping file size resolution (no path).");
    return 0.0;
  }
  std::error_code error;
  const auto bytes = std::filesystem::file_size(*path, error);
  if (error) {
    logWarning("Failed to read model file size.");
    return 0.0;
  }
  double total = static_cast<double>(bytes) * kBytesToMegabytes;
  // The path is recorded before the components are walked, so a component that resolves to the
  // assembly's own file is not counted again.
  sizedModelFiles().insert(*path);
  // model must be non-null here whenever a path is given.
  if (model->GetType() == pfcMDL_ASSEMBLY) {
    total += componentSizes(model, copyDirectory);
  }
  // Rounding happens at every level. A child of 1.234 MB is added as 1.23, and the assembly's sum
  // is rounded again, e.g. 3.14159 → round(314.159) = 314 → 3.14.
  return std::round(total * 100.0) / 100.0;
}

std::string textOfVersionStamp(const wfcWModel_ptr& model) {
  return toStdString(model->GetVersionStamp());
}

}  // namespace

namespace ModelMetadataResolver {

std::string resolveFileName(const wfcWModel_ptr& model) {
  logDebug("Resolving model filename.");
  if (model) {
    std::string name = toStdString(model->GetFileName());
    if (!name.empty()) {
      // An empty or missing name gives ".undefined"; otherwise the name is lower-cased, e.g.
      // "BRACKET.PRT" becomes "bracket.prt".
      return toLowerAscii(std::move(name));
    }
  }
  logWarning("Model common name missing; using default filename.");
  return ".undefined";
}

std::optional<std::filesystem::path> resolveModelPath(const wfcWModel_ptr& model) {
  if (!model) {
    logError("Model pointer is null; unable to resolve model path.");
    return std::nullopt;
  }
  const std::string origin = toStdString(model->GetOrigin());
  if (origin.empty()) {
    logError("Model origin is empty; unable to resolve model path.");
    return std::nullopt;
  }
  // A Windchill origin gives no local path, so a Windchill root gets its path only from
  // getModelMetadata's localPath.
  if (WindchillUtils::isWindchillOrigin(origin)) {
    logDebug("Model is loaded from a Windchill workspace; local filesystem path is not available.");
    return std::nullopt;
  }
  const std::filesystem::path path = pathFromUtf8(origin);
  // One status query (the throwing form: not found means absent, any other error is thrown).
  if (std::filesystem::is_regular_file(std::filesystem::status(path))) {
    logDebug("Model path resolved.");
    return path;
  }
  logError("Model path is invalid or not a file.");
  return std::nullopt;
}

double resolveFileSize(const std::optional<std::filesystem::path>& path, const wfcWModel_ptr& model,
                       const std::optional<std::filesystem::path>& directory) {
  // The given directory is captured once and returned unchanged for every Windchill child; no
  // directory is looked up lazily.
  return fileSize(path, model, [directory] { return directory; });
}

std::string resolveLastModified(const std::optional<std::filesystem::path>& path) {
  if (!path) {
    logDebug("Skipping formatted date resolution (no path).");
    return std::string();
  }
  const auto written = lastWriteTime(*path);
  if (!written) {
    logWarning("Failed to read model last write time.");
    return std::string();
  }
  // The time is truncated to whole seconds before conversion to time_t; the format uses a 12-hour
  // clock with AM/PM.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(*written);
  return formatLocalTime(std::chrono::system_clock::to_time_t(seconds), "%B %d, %Y - %I:%M %p");
}

std::string resolveSourceRevisionId(const wfcWModel_ptr& model) {
  if (!model) {
    logError("Model pointer is null; unable to resolve source revision id.");
    return std::string();
  }
  const std::string origin = toStdString(model->GetOrigin());
  // Outside Windchill the version stamp is the revision id; an empty stamp is logged but still
  // returned.
  if (!WindchillUtils::isWindchillOrigin(origin)) {
    std::string id = textOfVersionStamp(model);
    if (id.empty()) {
      logWarning("Model source revision id is empty.");
    }
    return id;
  }
  const CreoQueryResult revision = CreoModelQueries::GetRevision(model);
  // Only a value or a toolkit error returns here. An empty result or an unexpected error falls
  // through to the version stamp, whose own toolkit failure gives an empty id.
  switch (revision.status) {
    case CreoQueryStatus::Value:
      return revision.value;
    case CreoQueryStatus::ToolkitError:
      logError("Windchill model revision could not be read; leaving source revision id empty.");
      return std::string();
    case CreoQueryStatus::Empty:
    case CreoQueryStatus::UnexpectedError:
      break;
  }
  try {
    std::string id = textOfVersionStamp(model);
    logInfo("Windchill model revision unavailable; using source revision id: ", id);
    return id;
  } catch (const xthrowable& error) {
    logError("Windchill source revision id could not be read after revision fallback: ", toolkitErrorText(error));
  }
  return std::string();
}

void classifyFamilyTable(const wfcWModel_ptr& model, bool& isFamilyTableGeneric, bool& isFamilyTableInstance) {
  // Both outputs are reset first, so every early return, including the null-model one, leaves them
  // false.
  isFamilyTableGeneric = false;
  isFamilyTableInstance = false;
  logDebug("Determining if the model is a family table instance or generic");
  if (!model) {
    logError("Model pointer is null; unable to resolve family table classification.");
    return;
  }
  const std::string origin = toStdString(model->GetOrigin());
  // For a Windchill model only the file name is consulted: a '<' in a part's or assembly's name
  // marks an instance. This branch never sets the generic flag.
  if (WindchillUtils::isWindchillOrigin(origin)) {
    const std::string fileName = toStdString(model->GetFileName());
    const int type = model->GetType();
    if (!fileName.empty() && fileName.find('<') != std::string::npos) {
      if (type == pfcMDL_ASSEMBLY || type == pfcMDL_PART) {
        isFamilyTableInstance = true;
      } else {
        logWarning("Windchill model has '<' in filename but is not a part or assembly (type=", type, "), file=",
                   fileName, "); not classifying as FT instance.");
      }
    }
    logDebug("Windchill model family table classification: isFamilyTableInstance=", isFamilyTableInstance ? 1 : 0);
    return;
  }
  const int type = model->GetType();
  logDebug("Current model type: ", type);
  // Only parts and assemblies can be family-table members; any other type stays non-family.
  if (type != pfcMDL_ASSEMBLY && type != pfcMDL_PART) {
    logDebug("Current model is not a part or assembly, treating it as a non family-table");
    return;
  }
  try {
    const pfcFamilyMember_ptr member = pfcFamilyMember::cast(pfcModel::cast(model));
    if (!member) {
      logDebug("Model cannot be cast to family member; treating as non-family table.");
      return;
    }
    // Having an immediate generic marks an instance. This check runs before the rows, so an
    // instance is never also marked generic.
    if (member->GetImmediateGenericInfo()) {
      isFamilyTableInstance = true;
      logDebug("Model classified as family table instance.");
      return;
    }
    const pfcFamilyTableRows_ptr rows = member->ListRows();
    // A model with at least one family-table row is a generic; zero rows or a null list leave both
    // flags false.
    if (rows && rows->getarraysize() >= 1) {
      isFamilyTableGeneric = true;
      logDebug("Model classified as family table generic.");
    } else {
      logDebug("Family member has no rows; treating as non-family table.");
    }
  } catch (const xthrowable&) {
    logError("Creo toolkit error while determining if the model is a family table");
  }
}

std::string resolveLifecycleState(const wfcWModel_ptr& model) {
  if (!model) {
    return std::string();
  }
  // Only Windchill models are read for the lifecycle parameter; a local model or a null model
  // gives an empty string.
  if (!WindchillUtils::isWindchillOrigin(toStdString(model->GetOrigin()))) {
    return std::string();
  }
  try {
    const pfcParameter_ptr parameter = model->GetParam(xstring("PTC_WM_LIFECYCLE_STATE"));
    if (!parameter) {
      return std::string();
    }
    const pfcParamValue_ptr value = pfcBaseParameter::cast(parameter)->GetValue();
    // A missing parameter or a value of any non-string type gives an empty string.
    if (!value || value->GetParamValueType() != pfcPARAM_STRING) {
      return std::string();
    }
    return toStdString(value->GetStringValue());
  } catch (const xthrowable& error) {
    const std::string kind = toolkitErrorText(error);
    // Only these two toolkit error kinds are logged; any other toolkit error yields an empty
    // string without a log line.
    if (kind == "pfcXToolkitNotFound") {
      logError("ModelMetadataResolver: model not found in session.");
    } else if (kind == "pfcXToolkitBadContext") {
      logError("ModelMetadataResolver: lifecycle-state parameter lookup failed because the model context is invalid.");
    }
  }
  return std::string();
}

}  // namespace ModelMetadataResolver

// Fields are resolved in a fixed order: name, path, size, date, revision id, unique id, family
// flags, lifecycle. The size walk may need both ids before their turn, which is why they are
// cached.
ModelMetadata getModelMetadata(const wfcWModel_ptr& model, const std::optional<std::filesystem::path>& localPath) {
  using namespace ModelMetadataResolver;
  logDebug("Resolving model metadata.");
  ModelMetadata metadata;
  metadata.fileName = resolveFileName(model);
  // A given localPath takes precedence over the origin. This matters for a Windchill root, where
  // resolveModelPath returns nothing.
  metadata.modelPath = localPath ? localPath : resolveModelPath(model);

  // The unique id and revision id are part of the upload's scope key; a Windchill component of a
  // local assembly needs that key before their turn, so each is resolved at most once.
  std::optional<std::string> uniqueId;
  std::optional<std::string> sourceRevisionId;
  // Resolves each id only if it is still missing, so the header is scanned and the revision read
  // at most once per call.
  const auto ensureIds = [&] {
    if (!uniqueId) {
      uniqueId = resolveUniqueId(metadata.modelPath);
    }
    if (!sourceRevisionId) {
      sourceRevisionId = resolveSourceRevisionId(model);
    }
  };
  // A Windchill root's local copy already lies in its session temporary directory. Components of
  // a local assembly are copied into the upload's own session directory, never beside the
  // designer's files.
  std::optional<std::optional<std::filesystem::path>> copyDirectory;
  // An empty outer optional means the directory is still undecided; an empty inner optional means
  // it was decided and there is none. A caller's local copy fixes the directory to that copy's
  // folder at the start.
  if (localPath) {
    copyDirectory = localPath->parent_path();
  }
  // Decides the directory on the first call and caches it. Without a model path there is none, so
  // Windchill components are skipped. Otherwise the ids are resolved and the key is built from a
  // copy of the metadata so far, which has the name and path but a file size still 0.
  const CopyDirectory directory = [&]() -> std::optional<std::filesystem::path> {
    if (!copyDirectory) {
      if (!metadata.modelPath) {
        copyDirectory = std::optional<std::filesystem::path>();
      } else {
        ensureIds();
        ModelMetadata keyed = metadata;
        keyed.uniqueId = *uniqueId;
        keyed.sourceRevisionId = *sourceRevisionId;
        copyDirectory = getScopedSessionTempDirectory(makeUploadTempScopeKey(keyed));
      }
    }
    return *copyDirectory;
  };

  logDebug("getModelMetadata: resolving file size.");
  // Anything thrown by the walk, including the embedded-component error, first empties the
  // counted-file set and is then rethrown to the caller.
  try {
    metadata.fileSizeMb = fileSize(metadata.modelPath, model, directory);
  } catch (...) {
    sizedModelFiles().clear();
    throw;
  }
  // The set is also emptied after a successful walk, so the next model's walk counts its files
  // afresh.
  sizedModelFiles().clear();

  logDebug("getModelMetadata: resolving date and source revision id.");
  metadata.lastModified = resolveLastModified(metadata.modelPath);
  // The value is reused if the size walk already resolved it.
  if (!sourceRevisionId) {
    sourceRevisionId = resolveSourceRevisionId(model);
  }
  metadata.sourceRevisionId = *sourceRevisionId;

  logDebug("getModelMetadata: resolving unique ID and family table classification.");
  if (!uniqueId) {
    uniqueId = resolveUniqueId(metadata.modelPath);
  }
  metadata.uniqueId = *uniqueId;
  classifyFamilyTable(model, metadata.isFamilyTableGeneric, metadata.isFamilyTableInstance);

  logDebug("getModelMetadata: resolving lifecycle state.");
  metadata.lifecycleState = resolveLifecycleState(model);
  logDebug("Model metadata resolved.");
  return metadata;
}

// Skips the size walk, the header scan, the revision and the lifecycle, so no component is fetched
// or copied.
ModelMetadata getStagingMetadata(const wfcWModel_ptr& model) {
  ModelMetadata metadata;
  metadata.fileName = ModelMetadataResolver::resolveFileName(model);
  metadata.modelPath = ModelMetadataResolver::resolveModelPath(model);
  ModelMetadataResolver::classifyFamilyTable(model, metadata.isFamilyTableGeneric, metadata.isFamilyTableInstance);
  return metadata;
}
