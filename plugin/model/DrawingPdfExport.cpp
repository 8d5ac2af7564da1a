// A drawing goes to the service as a PDF that Creo writes into the session temporary directory.
#include "model/ModelExporter.h"

#include "core/Logging.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "model/StagingNames.h"
#include "model/WindchillUtils.h"

#include <stdexcept>

namespace {

// This is the user text for any drawing failure that has no more specific message of its own.
const char* const kGeneralMessage =
    "We couldn't prepare this model for upload. Please try again. If the problem continues, contact support.";

// bracket.drw.7 and bracket.drw both give bracket: Creo stores drawings under ".drw" and a version.
std::string pdfBaseName(const std::string& drawingName) {
  // A name with no extension also works: "bracket" has stem "bracket" and an empty extension,
  // which is not ".drw", so it is stemmed a second time and still gives "bracket".
  const std::filesystem::path name = pathFromUtf8(drawingName);
  std::filesystem::path base = name.stem();
  if (name.extension() != ".drw") {
    base = base.stem();
  }
  return pathToUtf8(base);
}

}  // namespace

void addPdfOption(pfcPDFOptions_ptr& options, int optionType, pfcArgValue_ptr value) {
  // Each call appends one option to the list; the int is cast to pfcPDFOptionType as it stands,
  // without any check.
  pfcPDFOption_ptr option = pfcPDFOption::Create();
  option->SetOptionType(static_cast<pfcPDFOptionType>(optionType));
  option->SetOptionValue(value);
  options->append(option);
}

std::vector<ExportedFile> ModelExporter::exportDrawing(const wfcWModel_ptr& drawing, const std::string& origin,
                                                       const ModelMetadata& metadata,
                                                       const std::filesystem::path& tempDirectory) {
  std::filesystem::path target;
  try {
    logInfo("Exporting drawing to PDF on Creo thread.");
    // For a Windchill drawing the name comes from the metadata file name; for a local drawing it
    // is the last element of the origin path.
    const std::string drawingName = WindchillUtils::isWindchillOrigin(origin)
                                        ? metadata.fileName
                                        : pathToUtf8(pathFromUtf8(origin).filename());
    const std::optional<std::filesystem::path> staged =
        isPlainPathElement(drawingName) ? stagingPathFor(tempDirectory, pdfBaseName(drawingName) + ".pdf")
                                        : std::nullopt;
    if (!staged) {
      logError("ModelExporter: drawing name cannot name a file in the temp directory: ", drawingName);
      return recordError("Drawing name cannot be used as a staged file name.", kGeneralMessage);
    }
    target = *staged;
    // symlink_status detects a link at the target and removes the link itself rather than what it
    // points to, so Creo never writes through it.
    if (std::filesystem::exists(std::filesystem::symlink_status(target))) {
      logDebug("Deleting existing PDF file present for drawing: ", target);
      std::filesystem::remove(target);
    }
    logDebug("Drawing export source: ", origin);
    logDebug("Drawing export target: ", target);

    logDebug("Setting pdf export options");
    pfcPDFExportInstructions_ptr instructions = pfcPDFExportInstructions::Create();
    // The instructions carry only the directory, while Export is given the full target path. The
    // check after the export is what confirms that the file landed at that path.
    instructions->SetFilePath(xstring(pathToUtf8(tempDirectory)));
    pfcPDFOptions_ptr options = pfcPDFOptions::create();
    // The options set here are stroked fonts, monochrome colour depth and no viewer launch after
    // the export.
    addPdfOption(options, pfcPDFOPT_FONT_STROKE, pfcArgValue::CreateIntValue(pfcPDF_STROKE_ALL_FONTS));
    addPdfOption(options, pfcPDFOPT_COLOR_DEPTH, pfcArgValue::CreateIntValue(pfcPDF_CD_MONO));
    addPdfOption(options, pfcPDFOPT_LAUNCH_VIEWER, pfcArgValue::CreateBoolValue(false));
    instructions->SetOptions(options);

    logDebug("Exporting pdf to target location: ", target);
    drawing->Export(xstring(pathToUtf8(target)), pfcExportInstructions_ptr(instructions));
    logDebug("DRW exported as PDF");
    // Export returning without a throw is not enough; only a regular file at the target counts as
    // success. A missing file or a link raises the runtime_error that is caught below.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(target))) {
      throw std::runtime_error("Drawing export failed: PDF output not found.");
    }
    logDebug("PDF file exported");
    return {ExportedFile{target, {}, {}, {}}};
  } catch (const xthrowable& error) {
    const std::string kind = toolkitErrorText(error);
    if (kind == "pfcXToolkitNoPermission") {
      logError("ModelExporter: drawing export failed because Creo lacks permission to write the PDF: ", target);
      return recordError("Creo lacked permission to write drawing PDF during export.",
                         "Creo could not write the drawing PDF needed for upload. Please check file permissions and "
                         "try again.");
    }
    if (kind == "pfcXToolkitNotDisplayed") {
      logError("ModelExporter: drawing export failed because the model is not displayed in the current Creo window.");
      return recordError("Drawing was not active/displayed during PDF export.",
                         "The drawing must be active in Creo before it can be exported for upload.");
    }
    if (kind == "pfcXToolkitUnsupported") {
      logError("ModelExporter: drawing export failed because Creo does not support this PDF export request.");
      return recordError("Creo reported drawing PDF export request as unsupported.",
                         "Creo does not support exporting this drawing with the current PDF settings.");
    }
    logError("Creo toolkit error while exporting drw to pdf: exception=", kind);
    return recordError("Creo toolkit error while exporting drawing to PDF.", kGeneralMessage);
  } catch (const std::runtime_error& error) {
    logError("An error occurred while exporting drw as pdf: ", error.what());
    return recordError("Unexpected error while exporting drawing to PDF.", kGeneralMessage);
  }
}
