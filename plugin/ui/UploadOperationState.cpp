#include "UploadOperationState.h"

#include <utility>

void UploadOperationState::setFailure(UploadFailureCode code, std::string message) {
  std::lock_guard<std::mutex> guard(mutex);
  failure_.code = code;
  failure_.message = std::move(message);
}

UploadFailure UploadOperationState::failure() const {
  std::lock_guard<std::mutex> guard(mutex);
  return failure_;
}

void UploadOperationState::setStatus(std::string primary, std::string secondary) {
  std::lock_guard<std::mutex> guard(mutex);
  status_.primary = std::move(primary);
  status_.secondary = std::move(secondary);
}

UploadStatusLines UploadOperationState::status() const {
  std::lock_guard<std::mutex> guard(mutex);
  return status_;
}

void UploadOperationState::setAddresses(std::string uploadedFileUrl, std::string workspaceUrl) {
  std::lock_guard<std::mutex> guard(mutex);
  addresses_.uploadedFileUrl = std::move(uploadedFileUrl);
  addresses_.workspaceUrl = std::move(workspaceUrl);
}

UploadAddresses UploadOperationState::addresses() const {
  std::lock_guard<std::mutex> guard(mutex);
  return addresses_;
}

void UploadOperationState::setUploadModelKind(UploadModelKind kind) {
  std::lock_guard<std::mutex> guard(mutex);
  uploadModelKind_ = kind;
}

UploadModelKind UploadOperationState::uploadModelKind() const {
  std::lock_guard<std::mutex> guard(mutex);
  return uploadModelKind_;
}

namespace {

std::shared_ptr<UploadOperationState>& currentState() {
  static std::shared_ptr<UploadOperationState> state;
  return state;
}

bool& inProgress() {
  static bool value = false;
  return value;
}

}  // namespace

std::shared_ptr<UploadOperationState> currentUploadState() { return currentState(); }

void setCurrentUploadState(std::shared_ptr<UploadOperationState> state) { currentState() = std::move(state); }

bool uploadInProgress() { return inProgress(); }

void setUploadInProgress(bool value) { inProgress() = value; }
