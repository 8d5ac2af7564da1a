/*
 * Builds an upload payload from the upload context and the exporter's staged files. It maps the
 * workspace to its root directory and copies revision, time and lifecycle fields from the context
 * and metadata. A part family instance sends exactly its first two files, accelerator then
 * generic, under one instance file id. Every other kind sends all files, with version suffixes
 * stripped from their names.
 */
#include "UploadPayloadBuilder.h"

#include "core/TextHelpers.h"
#include "core/WideText.h"

#include <stdexcept>

namespace {

const ExportedFile& fileAt(const std::vector<ExportedFile>& files, std::size_t index) {
  if (index >= files.size()) {
    // A list too short for the kind throws here rather than reading past its end.
    throw std::out_of_range("invalid vector subscript");
  }
  return files[index];
}

nubrix::NubrixUploadPayloadFile payloadFile(const ExportedFile& file, std::string name, const char* defaultVersion,
                                            std::string sourceFileId, const ModelMetadata& metadata) {
  nubrix::NubrixUploadPayloadFile entry;
  entry.localFilePath = pathToUtf8(file.localPath);
  entry.filename = std::move(name);
  entry.sourceFileId = std::move(sourceFileId);
  // A file's own revision and version win. An empty revision falls back to the model's, and an
  // empty version to the default the caller passes.
  entry.sourceRevisionId = file.sourceRevisionId.empty() ? metadata.sourceRevisionId : file.sourceRevisionId;
  entry.sourceVersionId = file.sourceRevisionVersion.empty() ? std::string(defaultVersion) : file.sourceRevisionVersion;
  return entry;
}

bool isAssemblyKind(UploadModelKind kind) {
  return kind == UploadModelKind::Assembly || kind == UploadModelKind::AssemblyFamilyGeneric ||
         kind == UploadModelKind::AssemblyFamilyInstance;
}

}  // namespace

std::string uploadFileName(const ExportedFile& file) {
  if (!file.uploadName.empty()) {
    return file.uploadName;
  }
  return pathToUtf8(file.localPath.filename());
}

nubrix::NubrixUploadPayload buildUploadPayload(const UploadContext& context, const std::vector<ExportedFile>& files) {
  const ModelMetadata& metadata = context.metadata;
  nubrix::NubrixUploadPayload payload;
  payload.workspaces[context.workspace.id] = context.rootDirectory.id;
  payload.sourceRevisionName = metadata.sourceRevisionId;
  payload.sourceRevisionVersion = context.sourceRevisionVersion;
  payload.sourceRevisionId = metadata.sourceRevisionId;
  payload.sourceRevisionTime = context.lastWriteTime;
  if (!metadata.lifecycleState.empty()) {
    payload.sourceState = metadata.lifecycleState;
  }

  if (context.modelKind == UploadModelKind::PartFamilyInstance) {
    const ExportedFile& accelerator = fileAt(files, 0);
    const ExportedFile& generic = fileAt(files, 1);
    // E.g. unique id 42 and file name bolt_m6.prt give the instance id "42_bolt_m6.prt", shared by
    // both files. The accelerator gets default version 1 and the generic 2, and both names keep
    // any version suffix.
    const std::string instanceFileId = metadata.uniqueId + "_" + metadata.fileName;
    std::string acceleratorName = uploadFileName(accelerator);
    payload.parentFile = acceleratorName;
    payload.files.push_back(payloadFile(accelerator, std::move(acceleratorName), "1", instanceFileId, metadata));
    payload.files.push_back(payloadFile(generic, uploadFileName(generic), "2", instanceFileId, metadata));
    return payload;
  }

  if (isAssemblyKind(context.modelKind)) {
    // Only assembly kinds name a parent: the first file's name without its version suffix.
    payload.parentFile = stripVersionSuffix(uploadFileName(fileAt(files, 0)));
  }
  const std::string sourceFileId =
      metadata.isFamilyTableInstance ? metadata.uniqueId + "_" + metadata.fileName : metadata.uniqueId;
  for (const ExportedFile& file : files) {
    payload.files.push_back(payloadFile(file, stripVersionSuffix(uploadFileName(file)), "1", sourceFileId, metadata));
  }
  return payload;
}
