// One upload attempt, shared by Creo's user-interface thread (the progress dialog) and the
// attempt's upload worker. Each attempt has its own record: the worker holds it until it ends, so
// a late worker can never write into, or clear the staging of, the attempt that follows.
#pragma once

#include "core/INubrixClient.h"
#include "model/ExportedFile.h"
#include "model/ModelMetadata.h"
#include "model/SourceRevision.h"
#include "model/UploadContext.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class UploadFailureCode : std::int32_t {
  None = 0,
  WorkspaceNotAccessible = 1,
  SessionExpired = 2,
  UnsupportedModel = 3,
  Unexpected = 4,
};

enum class UploadDialogOutcome : std::int32_t {
  Finished = 0,
  ReturnToSelection = 1,
  SignInStarted = 2,
  ClosedAfterError = 3,
};

struct UploadStatusLines {
  std::string primary;
  std::string secondary;
};

struct UploadFailure {
  UploadFailureCode code = UploadFailureCode::None;
  std::string message;
};

struct UploadAddresses {
  std::string uploadedFileUrl;
  std::string workspaceUrl;
};

class UploadOperationState {
 public:
  // Handed over before the worker starts; from then until uploadDone only the worker touches
  // them. What the worker needs of the model is read on Creo's thread beforehand (the toolkit
  // may be called on that thread only): its type, origin, source revision and file time.
  NubrixWorkspace workspace;
  ModelMetadata metadata;
  std::vector<ExportedFile> exportedFiles;
  std::optional<std::filesystem::path> primaryModelPath;
  std::string scopeKey;
  std::string exportErrorMessage;
  std::string exportErrorReason;
  int modelType = -1;
  std::string modelOrigin;
  SourceRevision sourceRevision;
  std::string lastWriteTime;
  // Why the source revision could not be read on Creo's thread; the worker fails with it.
  std::string sourceRevisionError;
  // The failure was a toolkit exception, not a standard one.
  bool sourceRevisionToolkitError = false;
  // The session temporary directory this attempt staged into; empty when nothing was staged.
  std::filesystem::path stagingDirectory;

  // Creo's thread only.
  bool uploadAnotherWorkspace = false;

  // The results, under the record's mutex.
  void setFailure(UploadFailureCode code, std::string message);
  UploadFailure failure() const;
  void setStatus(std::string primary, std::string secondary);
  UploadStatusLines status() const;
  void setAddresses(std::string uploadedFileUrl, std::string workspaceUrl);
  UploadAddresses addresses() const;
  void setUploadModelKind(UploadModelKind kind);
  UploadModelKind uploadModelKind() const;

  // Set last by the worker (release); read by Creo's thread (acquire) before every activation
  // and before it reads the results.
  void markDone() { uploadDone.store(true, std::memory_order_release); }
  bool isDone() const { return uploadDone.load(std::memory_order_acquire); }
  void clearDone() { uploadDone.store(false, std::memory_order_release); }

 private:
  mutable std::mutex mutex;
  UploadFailure failure_;
  UploadStatusLines status_;
  UploadAddresses addresses_;
  UploadModelKind uploadModelKind_ = UploadModelKind::Part;
  std::atomic<bool> uploadDone{false};
};

// The attempt whose progress dialog is showing (Creo's thread only; empty between attempts).
std::shared_ptr<UploadOperationState> currentUploadState();
void setCurrentUploadState(std::shared_ptr<UploadOperationState> state);

// True from the start of an attempt until its worker has ended: a second upload must not start.
bool uploadInProgress();
void setUploadInProgress(bool inProgress);
