// Records the caller fills and the client writes to the service core as JSON documents.
#pragma once

#include <nubrix/Export.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nubrix {

using NubrixAttributeMap = std::map<std::string, std::vector<std::string>>;

struct NubrixInitializeOptions {
  std::optional<std::string> logFile;
  std::optional<std::string> logLevel;
  std::optional<bool> disableStdStreams;
  std::optional<bool> debugMode;
  std::optional<bool> usRegion;
  std::optional<nlohmann::json> externalServer;
  std::map<std::string, std::string> serviceInfo;
};

struct NubrixUploadPayloadFile {
  std::string localFilePath;
  std::string filename;
  NubrixAttributeMap securityAttributes;
  std::string sourceFilePath;
  std::string sourceFileId;
  std::string sourceRevisionId;
  std::string sourceFolderId;
  std::string sourceVersionId;
  std::optional<bool> autodiscoverModelId = true;
};

struct NubrixUploadPayload {
  std::map<std::int64_t, std::int64_t> workspaces;  // workspace id -> target directory id
  NubrixAttributeMap securityAttributes;
  std::optional<std::string> uploadOption;
  std::optional<std::string> parentFile;
  std::optional<std::string> sourceState;
  std::optional<std::string> sourceRevisionName;
  std::optional<std::string> sourceRevisionTime;
  std::optional<std::string> sourceRevisionUser;
  std::optional<std::string> sourceRevisionVersion;
  std::optional<std::string> sourceRevisionId;
  std::vector<NubrixUploadPayloadFile> files;
};

NUBRIX_API void to_json(nlohmann::json& target, const NubrixInitializeOptions& options);
NUBRIX_API void to_json(nlohmann::json& target, const NubrixUploadPayload& payload);
NUBRIX_API void to_json(nlohmann::json& target, const NubrixUploadPayloadFile& file);

}  // namespace nubrix
