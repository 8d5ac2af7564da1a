/*
 * Walks the current model's assembly tree depth first and reports whether any visited model, or
 * the loaded generic of one, has modifications that count. Each model gets a visit key from its
 * readable origin, version stamp, names and type, so a component shared across the tree is judged
 * once. Drawings, workspace family-table instances and local instances without an accelerator file
 * beside their origin do not count. Toolkit failures are logged or swallowed, and each one leans
 * the answer to false.
 */
#include "UnsavedChanges.h"

#include "WindchillUtils.h"
#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"

#include <pfcComponentFeat.h>
#include <pfcExceptions.h>
#include <pfcFamily.h>
#include <pfcGlobal.h>
#include <wfcAssembly.h>
#include <wfcSession.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using KeyStep = std::function<std::string(const pfcModel_ptr&)>;
using JudgeStep = std::function<bool(const pfcModel_ptr&)>;
using ChildrenStep = std::function<std::vector<pfcModel_ptr>(const pfcModel_ptr&)>;

// A text of the visit key; a toolkit failure counts as empty.
std::string keyPart(const pfcModel_ptr& model, xstring (pfcModel::*read)() const) {
  try {
    return toStdString(((*model).*read)());
  } catch (const xthrowable&) {
    return std::string();
  }
}

std::string makeVisitKey(const pfcModel_ptr& model) {
  if (!model) {
    return std::string();
  }
  std::string key;
  // Non-empty parts are joined with "|" in this fixed order: an origin o and a file name f, with
  // the other two unreadable, give "o|f".
  for (const auto read : {&pfcModel::GetOrigin, &pfcModel::GetVersionStamp, &pfcModel::GetFullName,
                          &pfcModel::GetFileName}) {
    const std::string part = keyPart(model, read);
    if (part.empty()) {
      continue;
    }
    key += key.empty() ? part : "|" + part;
  }
  // With no readable part the key stays empty and no type is appended; visitModelTree treats an
  // empty key as never seen.
  if (key.empty()) {
    return key;
  }
  try {
    // The type's enum value ends the key, so models alike in every text part but of different
    // types stay apart. A failed type read keeps the key without it.
    key += "|" + std::to_string(static_cast<int>(model->GetType()));
  } catch (const xthrowable&) {
    logError("Failed to resolve model type for visit key.");
  }
  return key;
}

std::string modelDisplayName(const pfcModel_ptr& model) {
  if (!model) {
    return "<null model>";
  }
  try {
    return toStdString(model->GetFileName());
  } catch (const xthrowable&) {
    // Falls back to the visit key when the file name cannot be read, and that key may itself be
    // empty.
    return makeVisitKey(model);
  }
}

bool isLocalFamilyTableInstance(const pfcModel_ptr& model) {
  if (!model) {
    return false;
  }
  try {
    // A model with a workspace origin is ruled out first, so only locally opened family members
    // qualify. An instance here is a family member that has immediate generic info.
    if (WindchillUtils::isWindchillOrigin(toStdString(model->GetOrigin()))) {
      return false;
    }
    const pfcFamilyMember_ptr member = pfcFamilyMember::cast(model);
    return member && member->GetImmediateGenericInfo();
  } catch (const xthrowable&) {
    return false;
  }
}

bool acceleratorFileExists(const pfcModel_ptr& model) {
  if (!isLocalFamilyTableInstance(model)) {
    return false;
  }
  try {
    const std::string origin = toStdString(model->GetOrigin());
    if (origin.empty()) {
      return false;
    }
    const pfcModelType type = model->GetType();
    // Only parts (.xpr) and assemblies (.xas) have an accelerator name; any other type gives
    // false. E.g. instance BOLT_M6 of a part whose origin is /work/bolt.prt is looked for as
    // /work/BOLT_M6.xpr.
    const char* extension = type == pfcMDL_PART ? ".xpr" : type == pfcMDL_ASSEMBLY ? ".xas" : nullptr;
    if (extension == nullptr) {
      return false;
    }
    const std::string name = toStdString(model->GetInstanceName()) + extension;
    return std::filesystem::exists(pathFromUtf8(origin).parent_path() / pathFromUtf8(name));
  } catch (const xthrowable&) {
    return false;
  } catch (const std::exception& error) {
    logWarning("Filesystem error during accelerator file check in unsaved-change scan. exception=", error.what());
    return false;
  }
}

bool countsAsUnsaved(const pfcModel_ptr& model) {
  if (!model) {
    return false;
  }
  try {
    if (model->GetType() == pfcMDL_DRAWING) {
      return false;
    }
  } catch (const xthrowable&) {
    return false;
  }
  if (WindchillUtils::isWindchillFamilyTableInstance(model)) {
    return false;
  }
  // A local instance counts only when its accelerator file exists; any other modified model that
  // reaches here counts.
  if (isLocalFamilyTableInstance(model)) {
    return acceleratorFileExists(model);
  }
  return true;
}

bool isUnsavedModel(const pfcModel_ptr& model) {
  if (!model) {
    return false;
  }
  try {
    // The modified flag is read first, so the type and family checks run only for modified models.
    // A throw from the flag read is logged and gives false.
    if (model->GetIsModified() && countsAsUnsaved(model)) {
      logWarning("Unsaved model detected in current session: ", modelDisplayName(model));
      return true;
    }
  } catch (const xthrowable& error) {
    logWarning("Unable to read model modified state during session unsaved-change check. exception=",
               toolkitErrorText(error));
  }
  return false;
}

// The session's loaded models, indexed for the generic look-up the first time a Windchill
// instance needs it, so an assembly of many instances reads the model list once.
class LoadedModels {
 public:
  explicit LoadedModels(pfcModels_ptr list) : list_(std::move(list)) {}
  // The GenericIndex is built on the first call only, from the list read at construction, and is
  // reused by every later call.
  pfcModel_ptr genericOf(const pfcModel_ptr& instance) {
    if (!index_) {
      index_.emplace(list_);
    }
    return index_->find(instance);
  }

 private:
  pfcModels_ptr list_;
  std::optional<WindchillUtils::GenericIndex> index_;
};

pfcModel_ptr findLoadedGeneric(const wfcWSession_ptr& session, LoadedModels& loadedModels, const pfcModel_ptr& model) {
  if (!session || !model) {
    return pfcModel_ptr();
  }
  try {
    // Workspace instances find their generic through the indexed model list. Local ones ask the
    // session for the model their immediate generic descriptor names. Any toolkit failure gives a
    // null model, which isUnsavedModel treats as saved.
    if (WindchillUtils::isWindchillOrigin(toStdString(model->GetOrigin()))) {
      return loadedModels.genericOf(model);
    }
    const pfcFamilyMember_ptr member = pfcFamilyMember::cast(model);
    if (!member) {
      return pfcModel_ptr();
    }
    const pfcModelDescriptor_ptr generic = member->GetImmediateGenericInfo();
    if (!generic) {
      return pfcModel_ptr();
    }
    return session->GetModelFromDescr(generic);
  } catch (const xthrowable&) {
    return pfcModel_ptr();
  }
}

bool isModelOrGenericUnsaved(const wfcWSession_ptr& session, LoadedModels& loadedModels,
                             const pfcModel_ptr& model) {
  // The model is judged first, and its generic is looked up only when the model itself does not
  // count.
  return isUnsavedModel(model) || isUnsavedModel(findLoadedGeneric(session, loadedModels, model));
}

bool isAssemblyModel(const pfcModel_ptr& model) {
  if (!model) {
    return false;
  }
  try {
    return model->GetType() == pfcMDL_ASSEMBLY;
  } catch (const xthrowable& error) {
    logWarning("Unable to read model type during session unsaved-change check. exception=", toolkitErrorText(error));
  }
  return false;
}

std::vector<pfcModel_ptr> inspectAssemblyChildren(const wfcWSession_ptr& session, const pfcModel_ptr& model) {
  std::vector<pfcModel_ptr> children;
  if (!session || !isAssemblyModel(model)) {
    return children;
  }
  wfcWAssembly_ptr assembly;
  try {
    assembly = wfcWAssembly::cast(model);
  } catch (const xthrowable& error) {
    logWarning("Unable to cast assembly model during session unsaved-change check. exception=",
               toolkitErrorText(error));
    return children;
  }
  if (!assembly) {
    return children;
  }
  pfcFeatures_ptr features;
  try {
    features = assembly->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  } catch (const xthrowable& error) {
    logWarning("Unable to enumerate assembly components during session unsaved-change check. exception=",
               toolkitErrorText(error));
    return children;
  }
  if (!features) {
    return children;
  }
  const xint count = features->getarraysize();
  logDebug("Inspecting loaded assembly children for unsaved changes. parent=", modelDisplayName(model),
           ", component_count=", count);
  // Each component is resolved on its own. One that throws, has no descriptor or is not loaded in
  // the session is skipped, and the rest are still returned.
  for (xint index = 0; index < count; ++index) {
    try {
      const pfcComponentFeat_ptr component = pfcComponentFeat::cast(features->get(index));
      const pfcModelDescriptor_ptr descriptor = component ? component->GetModelDescr() : pfcModelDescriptor_ptr();
      const pfcModel_ptr child = descriptor ? session->GetModelFromDescr(descriptor) : pfcModel_ptr();
      if (child) {
        children.push_back(child);
      }
    } catch (const xthrowable&) {
      // A component that cannot be reached is not visited.
    }
  }
  return children;
}

pfcModels_ptr listSessionModels(const wfcWSession_ptr& session) {
  if (!session) {
    return pfcModels_ptr();
  }
  try {
    return session->ListModels();
  } catch (const xthrowable& error) {
    logWarning("Unable to list loaded session models during unsaved-change check. exception=",
               toolkitErrorText(error));
  }
  return pfcModels_ptr();
}

bool visitModelTree(const pfcModel_ptr& model, std::unordered_set<std::string>& visitedKeys, const KeyStep& keyOf,
                    const JudgeStep& isUnsaved, const ChildrenStep& childrenOf) {
  // An empty key is never recorded, so such a model is judged again on every path that reaches it.
  const std::string key = keyOf(model);
  if (!key.empty() && !visitedKeys.insert(key).second) {
    return false;
  }
  // A model is judged before its children, and the first unsaved model found ends the whole walk
  // with true.
  if (isUnsaved(model)) {
    return true;
  }
  for (const pfcModel_ptr& child : childrenOf(model)) {
    if (visitModelTree(child, visitedKeys, keyOf, isUnsaved, childrenOf)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool hasUnsavedChanges() {
  // Without a session or a current model there is nothing to judge, and the answer is false.
  const wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  if (!session) {
    logWarning("Creo session unavailable while checking for unsaved model changes.");
    return false;
  }
  pfcModel_ptr current;
  try {
    current = session->GetCurrentModel();
  } catch (const xthrowable& error) {
    logWarning("Unable to retrieve current model for unsaved-change check. exception=", toolkitErrorText(error));
    return false;
  }
  if (!current) {
    logWarning("No current model available during unsaved-change check.");
    return false;
  }
  std::unordered_set<std::string> visitedKeys;
  // One LoadedModels serves the whole walk, so the session's model list is read once, however many
  // workspace instances need a generic.
  LoadedModels loadedModels(listSessionModels(session));
  return visitModelTree(
      current, visitedKeys, makeVisitKey,
      [&](const pfcModel_ptr& model) { return isModelOrGenericUnsaved(session, loadedModels, model); },
      [&](const pfcModel_ptr& model) { return inspectAssemblyChildren(session, model); });
}
