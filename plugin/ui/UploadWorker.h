// The upload worker: the body of the thread an upload attempt starts once its model is staged.
// It makes no toolkit call and touches no dialog; everything it needs of the model was read on
// Creo's thread and handed over in the attempt's record, and everything it finds goes back there.
#pragma once

#include "UploadOperationState.h"

#include <chrono>
#include <memory>
#include <optional>

void uploadWorker(std::shared_ptr<UploadOperationState> state);

// Sets a failure code other than None: session expired, workspace gone, or unexpected.
void failureClassifier(UploadOperationState& state);
// Empties the attempt's staging fields and removes its session temporary directory (only while
// it is still the current one).
void resetUploadStaging(UploadOperationState& state);

// The kind by model type (0 assembly, 1 part, 2 drawing) and family-table flags, instance first;
// none for any other type.
std::optional<UploadModelKind> deriveUploadModelKind(int modelType, const ModelMetadata& metadata);

// The fixed pause before each of the two status changes (1 s); tests shorten it.
std::chrono::milliseconds uploadStatusPause();
void setUploadStatusPause(std::chrono::milliseconds pause);
