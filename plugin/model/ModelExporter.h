// Stages the model being uploaded, with everything it needs, in the session temporary
// directory: one ExportedFile per staged file, in the order the payload builder relies on (an
// assembly's own file first, then its components depth-first; an instance's accelerator before
// its generic). One exporter serves one upload attempt, on Creo's user-interface thread.
#pragma once

#include "core/TextHelpers.h"
#include "model/ExportedFile.h"
#include "model/ModelMetadata.h"
#include "model/WindchillUtils.h"

#include <pfcExport.h>
#include <wfcModel.h>
#include <wfcSession.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ModelExporter {
 public:
  ModelExporter(wfcWSession_ptr session, std::string scopeKey, std::function<void()> pumpCallback);
  // Removes the accelerator files this export generated beside local models and restores
  // save_instance_accelerator; failures are logged and shown, never thrown.
  ~ModelExporter();
  ModelExporter(const ModelExporter&) = delete;
  ModelExporter& operator=(const ModelExporter&) = delete;

  // The model's files staged (components too, for an assembly); empty after an error, or when
  // this exporter already staged the model.
  std::vector<ExportedFile> exportToTempDirectory(wfcWModel_ptr model, bool isRoot);

  const std::string& getErrorMessage() const { return errorMessage; }
  const std::string& getErrorReason() const { return errorReason; }

  // Keeps only the first error of an export; gives the empty list the failing step returns.
  std::vector<ExportedFile> recordError(std::string reason, std::string message);
  // The staged file held under makeStagedKey(first, second), or nothing.
  std::optional<std::filesystem::path> isAlreadyStaged(const std::string& first, const std::string& second) const;
  // Enters the path unless the key is held already; true when it entered it.
  bool markStaged(const std::string& first, const std::string& second, const std::filesystem::path& localPath);

  // A family-table instance: its accelerator record, then its generic record.
  std::vector<ExportedFile> exportFamilyTableInstance(wfcWModel_ptr instance, std::filesystem::path tempDirectory,
                                                      bool isRoot);
  // Models from a Windchill workspace; the two places where workspace staging plugs in.
  std::vector<ExportedFile> exportWindchillModel(wfcWModel_ptr model, std::string origin,
                                                 std::filesystem::path tempDirectory);
  std::vector<ExportedFile> exportWindchillFamilyTableInstance(wfcWModel_ptr instance,
                                                               std::filesystem::path tempDirectory, bool isRoot);

  // Sets save_instance_accelerator to ALWAYS (when unset or NONE) once per exporter.
  void captureAcceleratorOption();

 private:
  std::vector<ExportedFile> exportDrawing(const wfcWModel_ptr& drawing, const std::string& origin,
                                          const ModelMetadata& metadata, const std::filesystem::path& tempDirectory);
  std::vector<ExportedFile> exportPart(const wfcWModel_ptr& model, const std::string& fileName,
                                       const ModelMetadata& metadata, const std::filesystem::path& tempDirectory);
  std::vector<ExportedFile> exportAssembly(const wfcWModel_ptr& model, const std::string& fileName,
                                           const ModelMetadata& metadata, const std::filesystem::path& tempDirectory,
                                           bool isRoot);
  std::vector<ExportedFile> exportAssemblySteps(const wfcWModel_ptr& model, const std::string& fileName,
                                                const ModelMetadata& metadata,
                                                const std::filesystem::path& tempDirectory, bool isRoot);
  // `where` begins the log lines of a failed fetch ("ModelExporter::exportToTempDirectory()").
  wfcWModel_ptr fetchComponentModel(const pfcModelDescriptor_ptr& descriptor, const char* where);
  // The generic of a Windchill instance among the loaded models (indexed once per export), else
  // through its family-table parent; the generic's origin, or nothing after a recorded error.
  std::optional<std::string> windchillGenericOrigin(const wfcWModel_ptr& instance);
  std::vector<ExportedFile> stageLocalInstance(const wfcWModel_ptr& instance, const std::filesystem::path& tempDirectory,
                                               bool isRoot);
  // Computed once per model and export, however often the model is met.
  const ModelMetadata& metadataOf(const wfcWModel_ptr& model, const std::string& fileName, const std::string& origin);
  void removeGeneratedAccelerators();
  void restoreAcceleratorOption();

  wfcWSession_ptr session;
  std::string scopeKey;
  // Source files already staged; compared as containsPath compares.
  PathSet stagedSourcePaths;
  std::unordered_map<std::string, std::filesystem::path> stagedFilesByKey;
  std::function<void()> pumpCallback;
  std::string errorMessage;
  std::string errorReason;
  bool acceleratorOptionCaptured = false;
  std::optional<std::string> previousAcceleratorOption;
  std::vector<std::filesystem::path> generatedAcceleratorPaths;
  std::unordered_map<std::string, ModelMetadata> metadataByModel;
  std::optional<WindchillUtils::GenericIndex> loadedGenerics;
};

// The first text, a line feed, the second text.
std::string makeStagedKey(const std::string& first, const std::string& second);
// [accelerator record] followed, withGeneric, by [generic record]; both carry version and revision.
std::vector<ExportedFile> makeFamilyTableExportedFiles(const std::filesystem::path& acceleratorPath,
                                                       const std::filesystem::path& genericPath,
                                                       const std::string& acceleratorUploadName,
                                                       const std::string& genericUploadName,
                                                       const std::string& version, const std::string& revision,
                                                       bool withGeneric);
// ".xas" becomes ".asm", ".xpr" becomes ".prt" (the extension compared in lower case); any other
// path comes back unchanged.
std::filesystem::path genericPathForAccelerator(const std::filesystem::path& path);
// The local file name the workspace gives the origin, else the file name.
std::string windchillLocalFileName(const std::string& origin, const std::string& fileName);
// The Windchill revision, else the version stamp; nothing when neither can be had.
std::optional<std::string> resolveWindchillRevision(const wfcWModel_ptr& model);

// Sets save_instance_accelerator to ALWAYS when it is empty or NONE and gives the old value;
// nothing when it left the option alone. Throws the toolkit's exception on failure.
std::optional<std::string> enableInstanceAcceleratorSaving(wfcWSession_ptr session);
// Where instances are backed up to have Creo generate their accelerators, and where the
// accelerators are staged: "_ft_accelerators" in the session temporary directory.
std::filesystem::path acceleratorStagingDirectory(const std::filesystem::path& tempDirectory);
// Makes the directory with its parents and backs the instance up into it; while
// save_instance_accelerator is ALWAYS, Creo writes the instance's accelerator there under its
// instance name, among whatever else a backup writes.
void backUpInto(const wfcWModel_ptr& instance, const pfcModelDescriptor_ptr& descriptor,
                const std::filesystem::path& directory);
void addPdfOption(pfcPDFOptions_ptr& options, int optionType, pfcArgValue_ptr value);
