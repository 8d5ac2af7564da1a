// Building the session's models, and the look-ups the toolkit classes share.
#include <creo_standin/Models.h>
#include <creo_standin/World.h>
#include <pfcComponentFeat.h>
#include <wfcAssembly.h>
#include <wfcModel.h>

#include "WorldState.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace creostandin {
namespace detail {

// Serials are 1-based positions in world().models; 0, negatives and serials past the end give
// nullptr, which is how "no model" is represented, e.g. a currentModel of 0.
ModelData* modelData(int serial) {
  if (serial <= 0 || static_cast<size_t>(serial) > world().models.size()) {
    return nullptr;
  }
  return &Access::data(*world().models[static_cast<size_t>(serial) - 1]);
}

// Returns the handle held in the world's list, or a null handle when the serial is unknown.
pfcModel_ptr modelHandle(int serial) {
  return modelData(serial) == nullptr ? pfcModel_ptr() : world().models[static_cast<size_t>(serial) - 1];
}

// Models with an empty file name are named by serial, e.g. "#3".
std::string objectName(const ModelData& model) {
  return model.fileName.empty() ? "#" + std::to_string(model.serial) : model.fileName;
}

// An explicit full name wins; otherwise an instance of a generic reads "INST<GENERIC>", and a
// model with no valid generic gives just its instance name.
std::string fullNameOf(const ModelData& model) {
  if (model.fullName) {
    return *model.fullName;
  }
  const ModelData* generic = modelData(model.genericSerial);
  return generic == nullptr ? model.instanceName : model.instanceName + "<" + generic->instanceName + ">";
}

namespace {
// Passing the byte as unsigned char keeps values above 127 from reaching toupper as negatives.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}
}  // namespace

// A descriptor made for a known serial resolves straight to it. Otherwise the first entry in
// creation order that is a real model of the same type, with matching instance and generic names
// compared case-insensitively, wins; an empty generic name only matches models without a generic.
// Returns 0 when nothing matches.
int resolveDescriptor(const DescriptorData& descriptor) {
  if (modelData(descriptor.targetSerial) != nullptr) {
    return descriptor.targetSerial;
  }
  for (const pfcModel_ptr& model : world().models) {
    const ModelData& d = Access::data(*model);
    const ModelData* generic = modelData(d.genericSerial);
    const std::string genericName = generic == nullptr ? std::string() : generic->instanceName;
    if (d.isModel && d.type == descriptor.type && upper(d.instanceName) == upper(descriptor.instanceName) &&
        upper(genericName) == upper(descriptor.genericName)) {
      return d.serial;
    }
  }
  return 0;
}

// Stores the serial in the descriptor so resolveDescriptor can skip the name search for it.
pfcModelDescriptor_ptr descriptorFor(int serial) {
  const ModelData* d = modelData(serial);
  if (d == nullptr) {
    return pfcModelDescriptor_ptr();
  }
  DescriptorData data;
  data.type = d->type;
  data.instanceName = d->instanceName;
  const ModelData* generic = modelData(d->genericSerial);
  data.genericName = generic == nullptr ? std::string() : generic->instanceName;
  data.fileName = d->fileName;
  data.targetSerial = serial;
  return Access::makeDescriptor(data);
}

const char* modelExtension(pfcModelType type) {
  switch (type) {
    case pfcMDL_ASSEMBLY: return ".asm";
    case pfcMDL_PART: return ".prt";
    case pfcMDL_DRAWING: return ".drw";
    default: return ".mdl";
  }
}

// u8path decodes the bytes as UTF-8 instead of the platform's narrow encoding.
std::filesystem::path pathOf(const std::string& utf8Path) {
  return std::filesystem::u8path(utf8Path);
}

}  // namespace detail

using namespace detail;

// The new serial is size+1 taken under the lock, so it equals the model's position after push_back
// and modelData finds it. Names are upper-cased: part("bracket") gets instance name "BRACKET" and
// file name "BRACKET.PRT"; notAModel's empty extension leaves the file name equal to the instance
// name.
struct ModelFactory {
  static Model make(pfcModel* model, pfcModelType type, const std::string& name, const char* ext, bool isModel) {
    WorldLock lock(worldMutex());
    ModelData& d = Access::data(*model);
    d.serial = static_cast<int>(world().models.size()) + 1;
    d.isModel = isModel;
    d.type = type;
    d.baseName = name;
    d.instanceName = detail::upper(name);
    d.fileName = d.instanceName + detail::upper(ext);
    world().models.push_back(pfcModel_ptr(model));
    return Model(d.serial, worldGeneration());
  }
};

namespace {

const char* headerKind(pfcModelType type) {
  switch (type) {
    case pfcMDL_ASSEMBLY: return "ASSEMBLY";
    case pfcMDL_PART: return "PART";
    case pfcMDL_DRAWING: return "DRAWING";
    default: return "MODEL";
  }
}

// Takes the world lock and rejects models from an older world before the body touches the data;
// returns the same model so setters chain.
template <class Body>
Model& edit(Model& model, Body body) {
  WorldLock lock(worldMutex());
  model.checkCurrent();
  body(*modelData(model.serial()));
  return model;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

Model part(const std::string& name) {
  auto* object = new wfcWPart();
  return ModelFactory::make(object, pfcMDL_PART, name, ".prt", true);
}

Model assembly(const std::string& name) {
  auto* object = new wfcWAssembly();
  return ModelFactory::make(object, pfcMDL_ASSEMBLY, name, ".asm", true);
}

Model drawing(const std::string& name) {
  auto* object = new wfcWDrawing();
  return ModelFactory::make(object, pfcMDL_DRAWING, name, ".drw", true);
}

Model otherModel(const std::string& name, int type) {
  auto* object = new wfcWModel();
  return ModelFactory::make(object, static_cast<pfcModelType>(type), name, ".mdl", true);
}

Model notAModel(const std::string& name) {
  auto* object = new pfcModel();
  return ModelFactory::make(object, pfcMDL_PART, name, "", false);
}

// The file name is the lower-cased base name plus the type's extension and, for a positive
// version, a numeric suffix: a part "Bracket" with version 3 becomes "bracket.prt.3". The file is
// written outside the lock, and its full path becomes the model's origin.
Model& Model::saveIn(const std::filesystem::path& directory, int version, const ModelFileOptions& file) {
  std::string name;
  pfcModelType type = pfcMDL_PART;
  edit(*this, [&](ModelData& d) {
    name = lower(d.baseName) + modelExtension(d.type) + (version > 0 ? "." + std::to_string(version) : std::string());
    type = d.type;
  });
  const std::filesystem::path path = directory / std::filesystem::u8path(name);
  writeModelFile(path, headerKind(type), file);
  return origin(path.u8string());
}

Model& Model::inWorkspace(const std::string& workspaceOrigin, const ModelFileOptions& file) {
  pfcModelType type = pfcMDL_PART;
  edit(*this, [&](ModelData& d) { type = d.type; });
  // The workspace's copy of the file is made on disk once, then kept as text.
  // The scratch name must be unique across processes too: test programs run side by side.
  static const std::string processTag = std::to_string(std::random_device{}()) + "-" +
                                        std::to_string(reinterpret_cast<std::uintptr_t>(&processTag));
  // The model's serial keeps scratch names apart within one process.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("creo-standin-ws-" + processTag + "-" + std::to_string(serial_) + ".tmp");
  // writeModelFile is reused so the workspace text has the same header rules as a file written by
  // saveIn.
  writeModelFile(scratch, headerKind(type), file);
  std::string content;
  {
    std::ifstream in(scratch, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A failure to remove the scratch file is ignored rather than thrown; its content has already
  // been read.
  std::error_code ignored;
  std::filesystem::remove(scratch, ignored);
  addWorkspaceFile(workspaceOrigin, content);
  // The scratch file's time is lost with it, so the requested time is stored on the workspace
  // entry instead.
  if (file.lastWrite) {
    setWorkspaceFileTime(workspaceOrigin, *file.lastWrite);
  }
  return origin(workspaceOrigin);
}

Model& Model::origin(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.origin = text; });
}
Model& Model::loaded(bool inSession) {
  return edit(*this, [&](ModelData& d) { d.loaded = inSession; });
}
Model& Model::retrievable(bool canRetrieve) {
  return edit(*this, [&](ModelData& d) { d.retrievable = canRetrieve; });
}
Model& Model::fileName(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.fileName = text; });
}
Model& Model::fullName(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.fullName = text; });
}
Model& Model::instanceName(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.instanceName = text; });
}
Model& Model::versionStamp(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.versionStamp = text; });
}
Model& Model::revision(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.revision = text; });
}
Model& Model::iteration(const std::string& text) {
  return edit(*this, [&](ModelData& d) { d.iteration = text; });
}
Model& Model::modified(bool isModified) {
  return edit(*this, [&](ModelData& d) { d.modified = isModified; });
}
Model& Model::simpRep(std::optional<int> type) {
  return edit(*this, [&](ModelData& d) { d.simpRep = type; });
}
Model& Model::parameter(const std::string& name, const ParameterValue& value) {
  return edit(*this, [&](ModelData& d) { d.parameters[name] = value; });
}
Model& Model::familyTable(int rows) {
  return edit(*this, [&](ModelData& d) { d.familyRows = rows; });
}
// The generic is checked before the edit, so a stale generic throws and leaves this model
// unchanged.
Model& Model::instanceOf(const Model& generic) {
  generic.checkCurrent();
  return edit(*this, [&](ModelData& d) { d.genericSerial = generic.serial(); });
}
Model& Model::nullDescriptor(bool none) {
  return edit(*this, [&](ModelData& d) { d.nullDescriptor = none; });
}
Model& Model::backupOutcome(BackupOutcome outcome, std::vector<std::string> extraFiles) {
  return edit(*this, [&](ModelData& d) {
    d.backup = outcome;
    d.backupExtraFiles = std::move(extraFiles);
  });
}
Model& Model::exportOutcome(ExportOutcome outcome) {
  return edit(*this, [&](ModelData& d) { d.exportOutcome = outcome; });
}

namespace {
// The feature's owner is the model's object name at the time it is added; later fileName changes
// do not update it. The feature object is kept in the model's list through a new pfcFeature_ptr.
Model& addFeature(Model& model, pfcFeature* feature, pfcFeatureType type, int childSerial, const ComponentOptions& options) {
  return edit(model, [&](ModelData& d) {
    FeatureData& data = Access::data(*feature);
    data.type = type;
    data.owner = objectName(d);
    data.childSerial = childSerial;
    data.options = options;
    d.features.push_back(pfcFeature_ptr(feature));
  });
}
}  // namespace

// The component records the child's serial, so the child must belong to the current world.
Model& Model::addComponent(const Model& child, const ComponentOptions& options) {
  child.checkCurrent();
  return addFeature(*this, new pfcComponentFeat(), pfcFEATTYPE_COMPONENT, child.serial(), options);
}
// Appends a null handle as a feature entry.
Model& Model::addNullFeature() {
  return edit(*this, [](ModelData& d) { d.features.push_back(pfcFeature_ptr()); });
}
// An extrude feature with child serial 0 and default options, so it is not a component.
Model& Model::addOtherFeature() {
  return addFeature(*this, new pfcFeature(), pfcFEATTYPE_EXTRUDE, 0, ComponentOptions{});
}
Model& Model::nullFeatureList(bool none) {
  return edit(*this, [&](ModelData& d) { d.nullFeatureList = none; });
}

// The window is created first and its id stored in windowId, which GetModelWindow looks up.
int Model::openWindow() {
  const int id = addWindow();
  edit(*this, [&](ModelData& d) { d.windowId = id; });
  return id;
}

// A Model becomes stale when the world generation changes after it was made or its serial no
// longer exists; both cases throw logic_error.
void Model::checkCurrent() const {
  if (generation_ != worldGeneration() || modelData(serial_) == nullptr) {
    throw std::logic_error("creostandin::Model: not a model of the current world");
  }
}

pfcModel_ptr Model::handle() const {
  WorldLock lock(worldMutex());
  checkCurrent();
  return modelHandle(serial_);
}

// Subtracts the one reference held by the world's own list, so 0 means no outside handles remain.
long Model::outstandingHandles() const {
  WorldLock lock(worldMutex());
  checkCurrent();
  return world().models[static_cast<size_t>(serial_) - 1]->xrc_refcount() - 1;
}

std::string Model::objectName() const {
  WorldLock lock(worldMutex());
  checkCurrent();
  return detail::objectName(*modelData(serial_));
}

// GetCurrentModel returns this serial's handle; the 0 set by clearCurrentModel makes it return a
// null handle.
void setCurrentModel(const Model& model) {
  WorldLock lock(worldMutex());
  model.checkCurrent();
  world().currentModel = model.serial();
}

void clearCurrentModel() {
  WorldLock lock(worldMutex());
  world().currentModel = 0;
}

// Makes ListModels return a null list instead of a list.
void setListModelsNull(bool none) {
  WorldLock lock(worldMutex());
  world().listModelsNull = none;
}

// Makes ListModels put one null handle at the front of its list.
void addNullToModelList(bool add) {
  WorldLock lock(worldMutex());
  world().nullInModelList = add;
}

}  // namespace creostandin
