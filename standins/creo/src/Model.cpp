// pfcModel: what a model reports, its descriptor, backup and export.
#include <pfcExport.h>
#include <pfcModel.h>

#include "ModelAccess.h"

#include <fstream>

using namespace creostandin;
using namespace creostandin::detail;

// Each model owns its ModelData outright; the destructor deletes it.
pfcModel::pfcModel() : data_(new ModelData()) {}

pfcModel::~pfcModel() {
  delete data_;
}

// Each getter hands its call name and a reader of the model's data to onModel, and returns what
// the reader gives.
pfcModelType pfcModel::GetType() const {
  return onModel(*this, "pfcModel::GetType", [](ModelData& d) { return d.type; });
}

xstring pfcModel::GetOrigin() const {
  return onModel(*this, "pfcModel::GetOrigin", [](ModelData& d) { return xstring(d.origin); });
}

xstring pfcModel::GetFileName() const {
  return onModel(*this, "pfcModel::GetFileName", [](ModelData& d) { return xstring(d.fileName); });
}

xstring pfcModel::GetFullName() const {
  return onModel(*this, "pfcModel::GetFullName", [](ModelData& d) { return xstring(fullNameOf(d)); });
}

xstring pfcModel::GetInstanceName() const {
  return onModel(*this, "pfcModel::GetInstanceName", [](ModelData& d) { return xstring(d.instanceName); });
}

xstring pfcModel::GetVersionStamp() const {
  return onModel(*this, "pfcModel::GetVersionStamp", [](ModelData& d) { return xstring(d.versionStamp); });
}

xstring pfcModel::GetRevision() const {
  return onModel(*this, "pfcModel::GetRevision", [](ModelData& d) { return xstring(d.revision); });
}

xstring pfcModel::GetVersion() const {
  return onModel(*this, "pfcModel::GetVersion", [](ModelData& d) { return xstring(d.iteration); });
}

xbool pfcModel::GetIsModified() const {
  return onModel(*this, "pfcModel::GetIsModified", [](ModelData& d) { return d.modified; });
}

// A model flagged nullDescriptor returns an empty handle; otherwise the descriptor is built from
// its serial.
pfcModelDescriptor_ptr pfcModel::GetDescr() const {
  return onModel(*this, "pfcModel::GetDescr", [](ModelData& d) {
    return d.nullDescriptor ? pfcModelDescriptor_ptr() : descriptorFor(d.serial);
  });
}

namespace {

// Binary mode writes the bytes unchanged, and trunc replaces any existing file.
void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Only parts and assemblies have accelerator files. Instance "bolt" gives "bolt.xpr" or
// "bolt.xas"; an empty result means none.
std::string acceleratorName(const ModelData& d) {
  if (d.type == pfcMDL_PART) {
    return d.instanceName + ".xpr";
  }
  if (d.type == pfcMDL_ASSEMBLY) {
    return d.instanceName + ".xas";
  }
  return {};
}

// A small but well-formed PDF file.
std::string pdfBytes(const std::string& title) {
  // One page with no content; the title goes into the document information as given.
  return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
         "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
         "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] >> endobj\n"
         "4 0 obj << /Title (" + title + ") >> endobj\n"
         "trailer << /Root 1 0 R /Info 4 0 R >>\n%%EOF\n";
}

// An empty option, or an option without a value, records kind "none"; an option without a value
// still keeps its option type.
ExportOptionRecord recordOption(const pfcPDFOption_ptr& option) {
  ExportOptionRecord record;
  if (option.isnull()) {
    record.kind = "none";
    return record;
  }
  record.type = option->GetOptionType();
  const pfcArgValue_ptr value = option->GetOptionValue();
  if (value.isnull()) {
    record.kind = "none";
    return record;
  }
  // Each discriminator stores its value as text, e.g. integer 3 as "3" and a boolean as "true" or
  // "false".
  switch (value->GetDiscr()) {
    case pfcARG_V_INTEGER:
      record.kind = "integer";
      record.value = std::to_string(value->GetIntValue());
      break;
    case pfcARG_V_BOOLEAN:
      record.kind = "boolean";
      record.value = value->GetBoolValue() ? "true" : "false";
      break;
    case pfcARG_V_STRING:
      record.kind = "string";
      record.value = utf8(value->GetStringValue());
      break;
  }
  return record;
}

}  // namespace

// Checks come in this order: an empty target throws BadInputs, then a descriptor path that is
// empty or not a directory throws InvalidDir. Both happen before anything is written or recorded.
void pfcModel::Backup(const pfcModelDescriptor_ptr& target) const {
  onModel(*this, "pfcModel::Backup", [&](ModelData& d) {
    if (target.isnull()) {
      throw pfcXToolkitBadInputs("pfcModel::Backup");
    }
    const std::string directory = Access::data(*target).path;
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(pathOf(directory), error)) {
      throw pfcXToolkitInvalidDir("pfcModel::Backup");
    }
    BackupRecord record{objectName(d), directory, {}};
    if (d.backup != BackupOutcome::WritesNothing) {
      const auto option = world().options.find("save_instance_accelerator");
      // With WritesNothing, no files are written but the backup is still logged. Otherwise the
      // accelerator comes first, and only when save_instance_accelerator is exactly "ALWAYS", the
      // generic serial is nonzero and acceleratorName gives a name. E.g. part "bolt" with extra
      // file "a.txt" writes bolt.xpr then a.txt.
      const bool accelerators = option != world().options.end() && option->second == "ALWAYS";
      std::vector<std::string> names = d.backupExtraFiles;
      if (accelerators && d.genericSerial != 0 && !acceleratorName(d).empty()) {
        names.insert(names.begin(), acceleratorName(d));
      }
      for (const std::string& name : names) {
        // Every file, accelerator or extra, gets the same one-line content naming the instance.
        writeFile(pathOf(directory) / pathOf(name), "#UGC:2 ACCELERATOR " + d.instanceName + "\n");
        record.written.push_back(name);
      }
    }
    // The record is logged before FailsAfterWriting throws, so both the files and the record
    // remain after the failure.
    world().backups.push_back(record);
    if (d.backup == BackupOutcome::FailsAfterWriting) {
      throw pfcXToolkitGeneralError("pfcModel::Backup");
    }
  });
}

void pfcModel::Export(const xstring& fileName, const pfcExportInstructions_ptr& instructions) const {
  onModel(*this, "pfcModel::Export", [&](ModelData& d) {
    // A null handle throws BadInputs before anything is recorded.
    if (instructions.isnull()) {
      throw pfcXToolkitBadInputs("pfcModel::Export");
    }
    ExportRecord record;
    record.model = objectName(d);
    record.path = utf8(fileName);
    // Only PDF instructions add the file path, the profile flag and the options; other kinds
    // record just the model and the path.
    auto* pdf = dynamic_cast<pfcPDFExportInstructions*>(instructions.get());
    if (pdf != nullptr) {
      record.pdf = true;
      record.filePath = utf8(pdf->GetFilePath());
      record.profilePathSet = !pdf->GetProfilePath().IsNull();
      const pfcPDFOptions_ptr options = pdf->GetOptions();
      // Each get and getarraysize is a logged sequence call, so faults injected on the options
      // sequence fire inside Export; null elements record as "none".
      for (xint i = 0; !options.isnull() && i < options->getarraysize(); ++i) {
        record.options.push_back(recordOption(options->get(i)));
      }
    }
    // Logged before the checks below, so refused exports stay in the log.
    world().exports.push_back(record);
    // Only PDF export of a drawing goes on; anything else throws Unsupported.
    if (!record.pdf || d.type != pfcMDL_DRAWING) {
      throw pfcXToolkitUnsupported("pfcModel::Export");
    }
    const std::filesystem::path target = pathOf(record.path);
    std::error_code error;
    // A bare name such as "out.pdf" has an empty parent path, which is not a directory, so it
    // throws CantWrite.
    if (!std::filesystem::is_directory(target.parent_path(), error)) {
      throw pfcXToolkitCantWrite("pfcModel::Export");
    }
    if (d.exportOutcome == ExportOutcome::WritesFile) {
      writeFile(target, pdfBytes(d.instanceName));
      world().exports.back().wroteFile = true;
    }
  });
}

// ---- Descriptors

pfcModelDescriptor::pfcModelDescriptor(DescriptorData* data) : data_(data) {}

pfcModelDescriptor::~pfcModelDescriptor() {
  delete data_;
}

// The descriptor gets its own heap copy of data, which its destructor deletes.
pfcModelDescriptor_ptr Access::makeDescriptor(const DescriptorData& data) {
  return pfcModelDescriptor_ptr(new pfcModelDescriptor(new DescriptorData(data)));
}

namespace {
// Holds the world lock while logging and while running body. The logged object is the instance
// name, or "bolt<screw>" for instance bolt of generic screw.
template <class Body>
auto onDescriptor(const pfcModelDescriptor& descriptor, const char* call, Body body) {
  WorldLock lock(worldMutex());
  DescriptorData& data = Access::data(descriptor);
  const std::string name = data.genericName.empty() ? data.instanceName
                                                    : data.instanceName + "<" + data.genericName + ">";
  CREO_STANDIN_CALL(call, name);
  return body(data, name);
}
}  // namespace

// Logs without the world lock, under the instance name alone; the file name is the instance name
// plus the type's extension.
pfcModelDescriptor_ptr pfcModelDescriptor::Create(pfcModelType type, const xstring& instanceName,
                                                  const xstring& genericName) {
  CREO_STANDIN_CALL("pfcModelDescriptor::Create", utf8(instanceName));
  DescriptorData data;
  data.type = type;
  data.instanceName = utf8(instanceName);
  data.genericName = utf8(genericName);
  data.fileName = data.instanceName + modelExtension(type);
  return Access::makeDescriptor(data);
}

pfcModelType pfcModelDescriptor::GetType() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetType", [](DescriptorData& d, const std::string&) { return d.type; });
}

xstring pfcModelDescriptor::GetInstanceName() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetInstanceName",
                      [](DescriptorData& d, const std::string&) { return xstring(d.instanceName); });
}

xstring pfcModelDescriptor::GetGenericName() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetGenericName",
                      [](DescriptorData& d, const std::string&) { return xstring(d.genericName); });
}

xstring pfcModelDescriptor::GetFileName() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetFileName",
                      [](DescriptorData& d, const std::string&) { return xstring(d.fileName); });
}

// The full name is the same text the log uses, e.g. "bolt<screw>".
xstring pfcModelDescriptor::GetFullName() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetFullName",
                      [](DescriptorData&, const std::string& name) { return xstring(name); });
}

// Only stores the directory; Backup checks that it exists, not this call.
void pfcModelDescriptor::SetPath(const xstring& directory) {
  onDescriptor(*this, "pfcModelDescriptor::SetPath",
               [&](DescriptorData& d, const std::string&) { d.path = utf8(directory); });
}

xstring pfcModelDescriptor::GetPath() const {
  return onDescriptor(*this, "pfcModelDescriptor::GetPath",
                      [](DescriptorData& d, const std::string&) { return xstring(d.path); });
}
