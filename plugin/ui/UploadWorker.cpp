#include "UploadWorker.h"

#include "UploadAddresses.h"
#include "core/AccountLookups.h"
#include "core/ClientProvider.h"
#include "core/Logging.h"
#include "core/SessionManager.h"
#include "core/SessionTempDirectory.h"
#include "model/UploadPayloadBuilder.h"
#include "model/WindchillUtils.h"

#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

const char* const kSessionExpiredText = "Your session has expired.\nPlease sign in again to continue.";
const char* const kWorkspaceGoneText =
    "The selected workspace is no longer accessible.\nPlease choose another workspace to continue.";

std::atomic<long long> pauseMilliseconds{1000};

// A toolkit exception met on Creo's thread for this attempt: not a standard exception, so the
// worker ends with its unknown-error line, as if it had met it itself.
struct ToolkitFailure {};

void pause() { std::this_thread::sleep_for(uploadStatusPause()); }

std::optional<NubrixDirectory> rootDirectoryOf(const NubrixWorkspace& workspace) {
  try {
    return fetchRootDirectory(workspace.id);
  } catch (...) {
    logWarning("Upload failed: exception while resolving root directory for workspace.");
    return std::nullopt;
  }
}

void recordAddresses(UploadOperationState& state, const NubrixUploadResult& result, const std::string& key) {
  const std::string fileUrl = cleanUploadedUrl(findUploadedFileUrl(result, key));
  std::string source = fileUrl;
  if (source.empty() && !result.fileUrls.empty()) {
    source = cleanUploadedUrl(result.fileUrls.begin()->second);
  }
  const std::string workspaceUrl = workspaceUrlFallback(source, state.workspace);
  state.setAddresses(fileUrl, workspaceUrl);
  if (fileUrl.empty()) {
    logWarning("Upload succeeded but no Pelorin file URL was resolved for primary file: ", key);
  } else {
    logDebug("Resolved uploaded Pelorin URL for primary file: ", key);
  }
  if (!workspaceUrl.empty()) {
    logDebug("Resolved uploaded workspace URL fallback for workspace: ", state.workspace.name);
  }
}

// One attempt from the export check to the result; each return is an end of the attempt. Tells
// whether the upload request was made.
bool runUpload(UploadOperationState& state) {
  if (!state.exportErrorMessage.empty()) {
    if (!state.exportErrorReason.empty()) {
      logWarning("Upload aborted before transfer because export failed: ", state.exportErrorReason);
    }
    state.setFailure(UploadFailureCode::Unexpected, state.exportErrorMessage);
    return false;
  }

  logInfo("Upload started.");
  logDebug("Resolving root directory for workspace id=", state.workspace.id, ", name=", state.workspace.name);
  const std::optional<NubrixDirectory> root = rootDirectoryOf(state.workspace);
  if (!root) {
    logWarning("Upload failed: no root directory found for selected workspace.");
    failureClassifier(state);
    return false;
  }
  logDebug("Root directory resolved: id=", root->id, ", name=", root->name);

  const std::shared_ptr<const NubrixLocalAuthTokens> tokens = sessionManager().getTokens();
  if (!tokens) {
    logError("Upload failed: no auth tokens available.");
    state.setFailure(UploadFailureCode::SessionExpired, kSessionExpiredText);
    return false;
  }
  logDebug("Auth tokens available for upload.");

  const std::optional<UploadModelKind> kind = deriveUploadModelKind(state.modelType, state.metadata);
  if (!kind) {
    logError("Upload failed: Unknown model type");
    state.setFailure(UploadFailureCode::UnsupportedModel, "This model type is not supported for upload.");
    return false;
  }
  state.setUploadModelKind(*kind);

  if (state.exportedFiles.empty()) {
    logError("Upload failed: no files exported.");
    state.setFailure(UploadFailureCode::Unexpected, "No files were available to upload. Please try again.");
    return false;
  }

  UploadContext context;
  context.modelKind = *kind;
  context.workspace = state.workspace;
  context.rootDirectory = *root;
  context.metadata = state.metadata;
  if (!state.sourceRevisionError.empty()) {
    if (state.sourceRevisionToolkitError) {
      throw ToolkitFailure{};
    }
    throw std::runtime_error(state.sourceRevisionError);
  }
  context.sourceRevisionVersion = state.sourceRevision.version;
  static_cast<void>(state.primaryModelPath.value());  // the model's own file is required; its time was read beforehand
  context.lastWriteTime = state.lastWriteTime;
  if (context.sourceRevisionVersion.empty()) {
    logError("Upload failed: source revision version could not be resolved.");
    state.setFailure(UploadFailureCode::Unexpected,
                     WindchillUtils::isWindchillOrigin(state.modelOrigin)
                         ? "We couldn't read the Windchill revision information required for upload.\n"
                           "Please reopen the model and try again."
                         : "We couldn't read the source revision information required for upload.\n"
                           "Please reopen the model and try again.");
    return false;
  }

  const NubrixUploadPayload payload = buildUploadPayload(context, state.exportedFiles);
  const std::string key = primaryUploadFileKey(payload);

  pause();
  state.setStatus("Uploading to Pelorin...", "Transferring file to Pelorin...");
  logDebug("Upload transfer started.");

  const NubrixUploadResult result = ClientProvider::get()->upload(tokens->accessToken, payload, false);
  if (!result.errors.empty()) {
    logError("Upload failed: server returned errors (count=", result.errors.size(), ")");
    failureClassifier(state);
    return true;
  }

  recordAddresses(state, result, key);
  logInfo("Upload succeeded: workspace_id=", state.workspace.id, ", workspace_name=", state.workspace.name);
  state.setFailure(UploadFailureCode::None, std::string());
  pause();
  state.setStatus("Upload Complete!", "Uploaded");
  return true;
}

// Whatever happens, the staging goes and the done flag is set last: Creo's thread waits for it.
void finish(UploadOperationState& state, bool requestMade) {
  try {
    resetUploadStaging(state);
  } catch (...) {
  }
  state.markDone();
  if (requestMade) {
    logDebug("Background (Upload) thread terminated");
  }
}

}  // namespace

std::chrono::milliseconds uploadStatusPause() { return std::chrono::milliseconds(pauseMilliseconds.load()); }

void setUploadStatusPause(std::chrono::milliseconds pause) { pauseMilliseconds.store(pause.count()); }

std::optional<UploadModelKind> deriveUploadModelKind(int modelType, const ModelMetadata& metadata) {
  switch (modelType) {
    case 0:
      return metadata.isFamilyTableInstance  ? UploadModelKind::AssemblyFamilyInstance
             : metadata.isFamilyTableGeneric ? UploadModelKind::AssemblyFamilyGeneric
                                             : UploadModelKind::Assembly;
    case 1:
      return metadata.isFamilyTableInstance  ? UploadModelKind::PartFamilyInstance
             : metadata.isFamilyTableGeneric ? UploadModelKind::PartFamilyGeneric
                                             : UploadModelKind::Part;
    case 2:
      return UploadModelKind::Drawing;
    default:
      return std::nullopt;
  }
}

void failureClassifier(UploadOperationState& state) {
  if (!sessionManager().getTokens()) {
    logDebug("No auth tokens during failure classification; treating as auth expiry.");
    state.setFailure(UploadFailureCode::SessionExpired, kSessionExpiredText);
    return;
  }
  try {
    if (fetchRootDirectory(state.workspace.id)) {
      state.setFailure(UploadFailureCode::Unexpected, "An unexpected error occurred. Please try again.");
    } else {
      state.setFailure(UploadFailureCode::WorkspaceNotAccessible, kWorkspaceGoneText);
    }
  } catch (...) {
    logDebug("Workspace check failed with valid tokens; treating as workspace not found.");
    state.setFailure(UploadFailureCode::WorkspaceNotAccessible, kWorkspaceGoneText);
  }
}

void resetUploadStaging(UploadOperationState& state) {
  logDebug("Resetting upload staging state: files_to_upload=", state.exportedFiles.size());
  state.exportedFiles.clear();
  state.primaryModelPath.reset();
  if (!state.scopeKey.empty()) {
    logDebug("Clearing upload temp scope key for completed/aborted upload.");
  }
  state.scopeKey.clear();
  state.exportErrorMessage.clear();
  state.exportErrorReason.clear();
  if (!state.stagingDirectory.empty()) {
    cleanupSessionTempDirectory(state.stagingDirectory);
  }
}

void uploadWorker(std::shared_ptr<UploadOperationState> statePointer) {
  UploadOperationState& state = *statePointer;
  bool requestMade = false;
  try {
    requestMade = runUpload(state);
  } catch (const std::exception& error) {
    try {
      logError("Unhandled error during upload: ", error.what());
      failureClassifier(state);
    } catch (...) {
      state.setFailure(UploadFailureCode::Unexpected, "An unexpected error occurred. Please try again.");
    }
    requestMade = false;
  } catch (...) {
    try {
      logError("Unknown error during upload.");
      failureClassifier(state);
    } catch (...) {
      state.setFailure(UploadFailureCode::Unexpected, "An unexpected error occurred. Please try again.");
    }
    requestMade = false;
  }
  finish(state, requestMade);
}
