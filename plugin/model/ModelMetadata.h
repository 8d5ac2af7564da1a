// What the plug-in knows about the model being uploaded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

struct ModelMetadata {
  ModelMetadata() = default;
  ModelMetadata(std::string fileName, double fileSizeMb, std::string lastModified,
                std::optional<std::filesystem::path> modelPath, std::string uniqueId, std::string sourceRevisionId,
                bool isFamilyTableGeneric, bool isFamilyTableInstance, std::string lifecycleState)
      : fileName(std::move(fileName)),
        fileSizeMb(fileSizeMb),
        lastModified(std::move(lastModified)),
        modelPath(std::move(modelPath)),
        uniqueId(std::move(uniqueId)),
        sourceRevisionId(std::move(sourceRevisionId)),
        isFamilyTableGeneric(isFamilyTableGeneric),
        isFamilyTableInstance(isFamilyTableInstance),
        lifecycleState(std::move(lifecycleState)) {}

  // Creo's file name, A to Z lower-cased; ".undefined" when Creo reports none.
  std::string fileName;
  // Megabytes of 1,048,576 bytes, two decimals; an assembly's includes its component files.
  double fileSizeMb = 0.0;
  // Local last-write time, "%B %d, %Y - %I:%M %p"; empty without a readable file.
  std::string lastModified;
  // The model's local file (for a Windchill model only the caller's local copy).
  std::optional<std::filesystem::path> modelPath;
  // From the UOBJ_ID line of the model file's header; empty when not found.
  std::string uniqueId;
  // Windchill revision of a workspace model, else the version stamp.
  std::string sourceRevisionId;
  bool isFamilyTableGeneric = false;
  bool isFamilyTableInstance = false;
  // PTC_WM_LIFECYCLE_STATE of a workspace model; empty otherwise.
  std::string lifecycleState;
};
