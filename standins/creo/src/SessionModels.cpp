// pfcBaseSession: current model, loaded models, retrieval, windows, configuration, workspace copy.
#include <pfcSession.h>

#include <creo_standin/Calls.h>

#include "WorldState.h"

#include <fstream>

using namespace creostandin;
using namespace creostandin::detail;

namespace {
const char* const kSession = "session";

// Names the descriptor for the call record as "INST" or "INST<GENERIC>"; a null descriptor gives
// an empty name.
std::string descriptorName(const pfcModelDescriptor_ptr& descriptor) {
  if (descriptor.isnull()) {
    return {};
  }
  const DescriptorData& d = Access::data(*descriptor);
  return d.genericName.empty() ? d.instanceName : d.instanceName + "<" + d.genericName + ">";
}
}  // namespace

// A currentModel of 0 or an unknown serial gives a null handle.
pfcModel_ptr pfcBaseSession::GetCurrentModel() {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::GetCurrentModel", kSession);
  return modelHandle(world().currentModel);
}

// listModelsNull returns no list at all; nullInModelList puts one null handle first. Only real
// models currently loaded are listed, in creation order.
pfcModels_ptr pfcBaseSession::ListModels() {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::ListModels", kSession);
  if (world().listModelsNull) {
    return pfcModels_ptr();
  }
  pfcModels_ptr list = pfcModels::create();
  if (world().nullInModelList) {
    list->append(pfcModel_ptr());
  }
  for (const pfcModel_ptr& model : world().models) {
    const ModelData& d = Access::data(*model);
    if (d.isModel && d.loaded) {
      list->append(model);
    }
  }
  return list;
}

// A descriptor that matches nothing, or matches an unloaded model, gives a null handle rather than
// an exception.
pfcModel_ptr pfcBaseSession::GetModelFromDescr(const pfcModelDescriptor_ptr& descriptor) {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::GetModelFromDescr", descriptorName(descriptor));
  if (descriptor.isnull()) {
    throw pfcXToolkitBadInputs("pfcBaseSession::GetModelFromDescr");
  }
  const int serial = resolveDescriptor(Access::data(*descriptor));
  const ModelData* d = modelData(serial);
  return d != nullptr && d->loaded ? modelHandle(serial) : pfcModel_ptr();
}

pfcModel_ptr pfcBaseSession::RetrieveModel(const pfcModelDescriptor_ptr& descriptor) {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::RetrieveModel", descriptorName(descriptor));
  if (descriptor.isnull()) {
    throw pfcXToolkitBadInputs("pfcBaseSession::RetrieveModel");
  }
  const int serial = resolveDescriptor(Access::data(*descriptor));
  ModelData* d = modelData(serial);
  // A model can be retrieved if already loaded or marked retrievable; retrieving marks it loaded,
  // so ListModels and GetModelFromDescr then include it.
  if (d == nullptr || (!d->loaded && !d->retrievable)) {
    throw pfcXToolkitNotFound("pfcBaseSession::RetrieveModel");
  }
  d->loaded = true;
  return modelHandle(serial);
}

pfcWindow_ptr pfcBaseSession::GetModelWindow(const pfcModel_ptr& model) {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::GetModelWindow",
                    model.isnull() ? std::string() : objectName(Access::data(*model)));
  if (model.isnull()) {
    throw pfcXToolkitBadInputs("pfcBaseSession::GetModelWindow");
  }
  // A model whose window id has no entry in world().windows gives a null window.
  const auto found = world().windows.find(Access::data(*model).windowId);
  return found == world().windows.end() ? pfcWindow_ptr() : found->second;
}

pfcWindow_ptr pfcBaseSession::GetCurrentWindow() {
  WorldLock lock(worldMutex());
  CREO_STANDIN_CALL("pfcBaseSession::GetCurrentWindow", kSession);
  const auto found = world().windows.find(world().currentWindow);
  return found == world().windows.end() ? pfcWindow_ptr() : found->second;
}

void pfcBaseSession::SetCurrentWindow(const pfcWindow_ptr& window) {
  WorldLock lock(worldMutex());
  int id = 0;
  // Windows are matched by handle; a null or unknown window leaves id at 0 and is rejected after
  // the call is recorded.
  for (const auto& entry : world().windows) {
    if (entry.second == window) {
      id = entry.first;
    }
  }
  CREO_STANDIN_CALL("pfcBaseSession::SetCurrentWindow", std::to_string(id));
  if (id == 0) {
    throw pfcXToolkitBadInputs("pfcBaseSession::SetCurrentWindow");
  }
  world().currentWindow = id;
  // Every successful change is appended, including repeats of the same window.
  world().currentWindowChanges.push_back(id);
}

xstring pfcBaseSession::GetConfigOption(const xstring& name) {
  WorldLock lock(worldMutex());
  const std::string option = utf8(name);
  CREO_STANDIN_CALL("pfcBaseSession::GetConfigOption", option);
  // Unknown options read as an empty string.
  const auto found = world().options.find(option);
  return xstring(found == world().options.end() ? std::string() : found->second);
}

void pfcBaseSession::SetConfigOption(const xstring& name, const xstring& value) {
  WorldLock lock(worldMutex());
  const std::string option = utf8(name);
  CREO_STANDIN_CALL("pfcBaseSession::SetConfigOption", option);
  if (option.empty()) {
    throw pfcXToolkitBadInputs("pfcBaseSession::SetConfigOption");
  }
  world().options[option] = utf8(value);
  // The history keeps every write in order, including repeated writes of one option, while options
  // holds only the latest value.
  world().optionHistory.push_back(ConfigWrite{option, utf8(value)});
}

void pfcBaseSession::CopyFileFromWS(const xstring& origin, const xstring& directory) {
  WorldLock lock(worldMutex());
  const std::string source = utf8(origin);
  CREO_STANDIN_CALL("pfcBaseSession::CopyFileFromWS", source);
  // The attempt is counted before any check, so failed copies are counted too.
  ++world().workspaceCopies[source];
  const auto found = world().workspace.find(source);
  if (found == world().workspace.end()) {
    throw pfcXToolkitInvalidFile("pfcBaseSession::CopyFileFromWS");
  }
  const std::filesystem::path target = pathOf(utf8(directory));
  std::error_code error;
  // The target must be an existing directory; the error code keeps is_directory from throwing on a
  // bad path.
  if (!std::filesystem::is_directory(target, error)) {
    throw pfcXToolkitInvalidDir("pfcBaseSession::CopyFileFromWS");
  }
  // WritesNothing passes the same validation but creates no file.
  if (found->second.outcome == CopyOutcome::WritesNothing) {
    return;
  }
  // The copy's name comes from the origin through workspaceLocalName.
  const std::filesystem::path copy = target / pathOf(workspaceLocalName(source));
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw pfcXToolkitCantAccess("pfcBaseSession::CopyFileFromWS");
    }
    out << found->second.content;
  }
  // The stream was closed by the block above, so its final write cannot undo the stored time set
  // here.
  setFileLastWrite(copy, found->second.lastWrite);
}
