// What the upload worker knows of one upload when it builds the request.
#pragma once

#include "model/ModelMetadata.h"

#include <nubrix/Records.h>

#include <cstdint>
#include <string>

enum class UploadModelKind : std::int32_t {
  Part = 0,
  Assembly = 1,
  Drawing = 2,
  PartFamilyGeneric = 3,
  PartFamilyInstance = 4,
  AssemblyFamilyGeneric = 5,
  AssemblyFamilyInstance = 6,
};

struct UploadContext {
  UploadModelKind modelKind{};
  nubrix::NubrixWorkspace workspace;
  nubrix::NubrixDirectory rootDirectory;
  ModelMetadata metadata;
  // Always the resolved version; an empty one stops the upload before the context is used.
  std::string sourceRevisionVersion = "1";
  // The model file's last-write time (ISO 8601, UTC); empty when it cannot be read.
  std::string lastWriteTime;
};
