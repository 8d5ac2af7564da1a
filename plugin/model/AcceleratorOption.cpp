// save_instance_accelerator for the length of one export, the backup with which Creo generates
// an instance's accelerator, and the removal of the accelerator files the export had Creo
// generate beside local models.
#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "ui/GenericErrorDialog.h"

#include <system_error>

namespace {

const char* const kOptionName = "save_instance_accelerator";
const char* const kAlways = "ALWAYS";

// The dialog asks the user to put things right by hand; it must never end the clean-up.
void showCleanupProblem(const std::string& message) {
  try {
    GenericErrorDialog().showDialog(message, "", "", false);
  } catch (...) {
    logError("Could not show the export clean-up message.");
  }
}

}  // namespace

std::optional<std::string> enableInstanceAcceleratorSaving(wfcWSession_ptr session) {
  const std::string value = toStdString(session->GetConfigOption(kOptionName));
  logDebug("Existing value of save_instance_accelerator: ", value);
  if (!value.empty() && value != "NONE") {
    return std::nullopt;
  }
  logDebug("Setting save_instance_accelerator to ALWAYS to export accelerator file");
  try {
    session->SetConfigOption(kOptionName, kAlways);
  } catch (const xthrowable&) {
    logError("ModelExporter: failed to set save_instance_accelerator to ALWAYS while exporting a family table instance");
    showCleanupProblem(
        "The integration is unable to set the property save_instance_accelerator to ALWAYS \n"
        "which is required to generate accelerator file(s) for one or more family table instances.\n\n"
        "Please set the property save_instance_accelerator to ALWAYS and try again.");
    throw;
  }
  return value;
}

std::filesystem::path acceleratorStagingDirectory(const std::filesystem::path& tempDirectory) {
  return tempDirectory / "_ft_accelerators";
}

void backUpInto(const wfcWModel_ptr& instance, const pfcModelDescriptor_ptr& descriptor,
                const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  descriptor->SetPath(xstring(pathToUtf8(directory)));
  instance->Backup(descriptor);
}

void ModelExporter::captureAcceleratorOption() {
  if (acceleratorOptionCaptured) {
    return;
  }
  previousAcceleratorOption = enableInstanceAcceleratorSaving(session);
  acceleratorOptionCaptured = true;
}

ModelExporter::~ModelExporter() {
  removeGeneratedAccelerators();
  restoreAcceleratorOption();
}

// Each generated file is tried, whatever happened to the one before; only what this export
// generated is listed, so a designer's own files beside the model are never touched. Something
// other than a file found at a listed path is left alone and reported.
void ModelExporter::removeGeneratedAccelerators() {
  logDebug("Removing ", generatedAcceleratorPaths.size(), " generated accelerator file(s) from model origin directories");
  bool failed = false;
  for (const std::filesystem::path& path : generatedAcceleratorPaths) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
      continue;
    }
    // Without a type the status could not be read, and the error says why.
    if (status.type() != std::filesystem::file_type::none) {
      error.clear();
      if (std::filesystem::is_directory(status)) {
        error = std::make_error_code(std::errc::is_a_directory);
      } else {
        std::filesystem::remove(path, error);
      }
    }
    if (error) {
      failed = true;
      logError("Failed to delete generated accelerator file(s): ",
               std::filesystem::filesystem_error("remove", path, error).what());
    }
  }
  if (failed) {
    showCleanupProblem(
        "The integration generated one or more accelerator files in the directory containing the model which cannot "
        "be removed due to an issue.\nPlease remove them manually.");
  }
}

void ModelExporter::restoreAcceleratorOption() {
  if (!previousAcceleratorOption) {
    return;
  }
  logDebug("Resetting save_instance_accelerator to previous value: ", *previousAcceleratorOption);
  bool failed = false;
  try {
    session->SetConfigOption(kOptionName, *previousAcceleratorOption);
  } catch (const xthrowable& error) {
    failed = true;
    logError("Failed to restore save_instance_accelerator config after export: ", toolkitErrorText(error));
  } catch (const std::exception& error) {
    failed = true;
    logError("Unexpected error restoring save_instance_accelerator config after export: ", error.what());
  } catch (...) {
    // A fault inside Creo must not leave the destructor: the user is still told.
    failed = true;
    logError("Unexpected error restoring save_instance_accelerator config after export: unknown exception");
  }
  if (failed) {
    showCleanupProblem("The integration was unable to reset save_instance_accelerator to " +
                       *previousAcceleratorOption + ".\nPlease reset it manually.");
  }
}
