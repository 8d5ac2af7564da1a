/*
 * Decides whether Creo's current model may be uploaded, and returns an empty string when it may or
 * the text to show the user when it may not. prepareModelLocally resolves the session and then the
 * current model, and stops with a message at the first step that is missing or throws. It passes
 * the file name and the simplified-representation flag to unsupportedModelMessage. Only a model
 * that passes those checks has its origin read. A Windchill origin is copied into a scoped session
 * temporary directory, and any other origin is checked as a file on disk.
 */
#include "CurrentModelChecks.h"

#include "WindchillUtils.h"
#include "core/Logging.h"
#include "core/SessionTempDirectory.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"
#include "ui/DialogTextHelpers.h"

#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <pfcSolid.h>
#include <wfcModel.h>
#include <wfcSession.h>

namespace {

// Each of these texts is non-empty, which is what tells the caller of prepareModelLocally that the
// upload cannot go ahead.
constexpr char kNoSession[] = "Creo session is unavailable.\nPlease restart Creo and try again.";
constexpr char kNoModel[] = "No supported model is currently open.\nPlease open a model and try again.";
constexpr char kReadFailed[] =
    "Failed to read the current model.\nPlease verify the integration version matches your Creo version.";
constexpr char kPrepareFailed[] = "Failed to prepare the model for upload.\nPlease try again or contact support.";

// Whether an active simplified representation other than the master is set; a toolkit failure
// of the check leaves it unknown (false).
bool nonMasterSimpRepActive(const wfcWModel_ptr& model, const std::string& fileName) {
  logDebug("prepareModelLocally: checking simplified representation state for ", fileName);
  try {
    // A model that is not a solid gives a null solid here, and a solid with no active
    // representation gives a null rep. Both cases fall through to false.
    const pfcSolid_ptr solid = pfcSolid::cast(model);
    const pfcSimpRep_ptr rep = solid ? solid->GetActiveSimpRep() : pfcSimpRep_ptr();
    if (rep && rep->GetSimpRepType() != pfcSIMPREP_MASTER) {
      logDebug("prepareModelLocally: non-master simplified representation active for ", fileName);
      return true;
    }
  } catch (const xthrowable& error) {
    // Only toolkit exceptions are caught here; any other exception leaves this function and
    // prepareModelLocally.
    logDebug("prepareModelLocally: simplified representation check skipped. file=", fileName,
             ", exception=", toolkitErrorText(error));
  }
  return false;
}

std::string prepareWindchillModel(const wfcWSession_ptr& session, const wfcWModel_ptr& model,
                                  const std::string& fileName, const std::string& origin) {
  logInfo("Model is loaded from a Windchill workspace; copying to local temp directory.");
  // The staging directory is keyed by both the origin and the model's version stamp, so a model
  // with a different stamp gets its own directory.
  const std::string key = WindchillUtils::makeStagingScopeKey(origin, toStdString(model->GetVersionStamp()));
  const std::filesystem::path directory = getScopedSessionTempDirectory(key);
  logDebug("prepareModelLocally: staging Windchill model. file=", fileName, ", origin=", origin,
           ", temp_dir=", pathToUtf8(directory));
  // A false result from ensureLocalCopy turns into kPrepareFailed; success gives the empty string
  // that means the model may be uploaded.
  if (!WindchillUtils::ensureLocalCopy(session, origin, fileName, directory)) {
    logError("Failed to stage Windchill model locally; cannot open upload dialog.");
    return kPrepareFailed;
  }
  logDebug("Windchill model preparation complete.");
  return std::string();
}

std::string checkLocalModel(const std::string& origin) {
  logDebug("prepareModelLocally: filesystem model detected. origin=", origin);
  // The message is worked out before the origin is tested, and both branches return it. The
  // emptiness tests only choose which warning gets logged.
  std::string message = modelFileProblemMessage(origin);
  if (origin.empty()) {
    logWarning("Filesystem model has no origin; treating it as unsaved.");
    return message;
  }
  if (!message.empty()) {
    logWarning("Filesystem model origin is present but the file is not accessible.");
  }
  return message;
}

}  // namespace

const char* modelTypeName(int modelType) {
  // Any type constant other than these three maps to "other", so a caller always gets a non-null
  // name.
  switch (modelType) {
    case pfcMDL_ASSEMBLY: return "assembly";
    case pfcMDL_PART: return "part";
    case pfcMDL_DRAWING: return "drawing";
    default: return "other";
  }
}

std::string prepareModelLocally() {
  const wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  // Without a session none of the later toolkit calls can be made, so this is the first check.
  if (!session) {
    logError("Creo session unavailable during model preparation.");
    return kNoSession;
  }

  pfcModel_ptr current;
  try {
    // A throw from GetCurrentModel is reported the same way as having no current model.
    current = session->GetCurrentModel();
  } catch (const xthrowable&) {
    logWarning("GetCurrentModel failed; current object may not be an uploadable model.");
    return kNoModel;
  }
  if (!current) {
    logWarning("No current model is active during model preparation.");
    return kNoModel;
  }

  wfcWModel_ptr model;
  try {
    // A current object that cannot be cast to a model is judged by unsupportedModelMessage with no
    // file name and no simplified flag.
    model = wfcWModel::cast(current);
  } catch (const xthrowable&) {
    logWarning("Current Creo object is not an uploadable model.");
    return unsupportedModelMessage(std::string(), false);
  }
  if (!model) {
    logWarning("Current model unavailable during model preparation.");
    return kNoModel;
  }

  std::string fileName;
  // A toolkit exception counts as an unsupported file type. Any other exception gets kReadFailed,
  // which asks the user to check that the integration matches the Creo version.
  try {
    fileName = toStdString(model->GetFileName());
  } catch (const xthrowable&) {
    logWarning("Unable to resolve current model filename; treating as unsupported file type.");
    return unsupportedModelMessage(std::string(), false);
  } catch (...) {
    logError("wfcWModel::GetFileName failed with an exception of unknown kind; the integration may not match "
             "the running Creo version.");
    return kReadFailed;
  }

  const int type = model->GetType();
  const char* typeName = modelTypeName(type);
  logDebug("prepareModelLocally: current model resolved. type=", typeName, "(", type, "), file=", fileName);

  bool simplified = false;
  // Only parts and assemblies have a simplified representation checked. Drawings and other types
  // keep simplified false.
  if (type == pfcMDL_ASSEMBLY || type == pfcMDL_PART) {
    simplified = nonMasterSimpRepActive(model, fileName);
  } else {
    logDebug("prepareModelLocally: skipping simplified representation check for non-solid model. type=", typeName,
             "(", type, "), file=", fileName);
  }

  // A non-empty verdict stops preparation here, before the origin is read.
  std::string message = unsupportedModelMessage(fileName, simplified);
  if (!message.empty()) {
    logWarning("Unsupported file selected for upload: ", fileName, ", type=", typeName,
               ", is_simplified_rep=", simplified ? 1 : 0);
    return message;
  }

  std::string origin;
  // A failure to read the origin stops preparation with kPrepareFailed, because no staging path
  // can be chosen without it.
  try {
    origin = toStdString(model->GetOrigin());
  } catch (const xthrowable&) {
    logWarning("Unable to resolve model origin during upload preparation.");
    return kPrepareFailed;
  }

  // A Windchill origin leads to staging through prepareWindchillModel; any other origin is treated
  // as a file on the local disk.
  if (WindchillUtils::isWindchillOrigin(origin)) {
    return prepareWindchillModel(session, model, fileName, origin);
  }
  return checkLocalModel(origin);
}
