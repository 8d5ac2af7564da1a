/*
 * Turns the client's option and upload structures into the JSON documents sent to the service
 * core. The to_json overloads are found by the JSON library through argument lookup, so assigning
 * a struct to a json value, as `files.push_back(file)` does, calls them. Most optional or empty
 * fields are left out of the document rather than written as empty values. upload_option and files
 * are always written. requestText then renders a finished document as compact text.
 */
#include <nubrix/RequestDocuments.h>

#include "RequestText.h"

namespace nubrix {
namespace {

using nlohmann::json;

// Absent and empty texts are both omitted, so the core never receives `""` for these keys.
void putNonEmpty(json& target, const char* key, const std::optional<std::string>& text) {
  if (text && !text->empty()) {
    target[key] = *text;
  }
}

void putNonEmpty(json& target, const char* key, const std::string& text) {
  if (!text.empty()) {
    target[key] = text;
  }
}

// Unlike the text helpers, a set false is still written; only an unset value is omitted.
void putIfSet(json& target, const char* key, const std::optional<bool>& value) {
  if (value) {
    target[key] = *value;
  }
}

// An empty attribute map is omitted instead of being sent as an empty object.
void putNonEmpty(json& target, const char* key, const NubrixAttributeMap& attributes) {
  if (!attributes.empty()) {
    target[key] = attributes;
  }
}

// A non-empty explicit option wins. Otherwise zero or one file gives "individual" and two or more
// files give "assembly".
std::string uploadOptionOf(const NubrixUploadPayload& payload) {
  if (payload.uploadOption && !payload.uploadOption->empty()) {
    return *payload.uploadOption;
  }
  return payload.files.size() < 2 ? "individual" : "assembly";
}

}  // namespace

std::string requestText(const nlohmann::json& document) {
  return document.dump(-1, ' ', false, json::error_handler_t::strict);
}

void to_json(nlohmann::json& target, const NubrixInitializeOptions& options) {
  target = json::object();
  putNonEmpty(target, "logFile", options.logFile);
  putNonEmpty(target, "logLevel", options.logLevel);
  putIfSet(target, "disableStdStreams", options.disableStdStreams);
  putIfSet(target, "debugMode", options.debugMode);
  putIfSet(target, "usRegion", options.usRegion);
  // externalServer is written whenever it is present, with no emptiness check.
  if (options.externalServer) {
    target["externalServer"] = *options.externalServer;
  }
  if (!options.serviceInfo.empty()) {
    target["serviceInfo"] = options.serviceInfo;
  }
}

void to_json(nlohmann::json& target, const NubrixUploadPayload& payload) {
  target = json::object();
  if (!payload.workspaces.empty()) {
    json workspaces = json::object();
    for (const auto& [workspaceId, directoryId] : payload.workspaces) {
      // JSON object keys must be strings, so a workspace id 7 becomes the key "7", and its
      // directory id is the value.
      workspaces[std::to_string(workspaceId)] = directoryId;
    }
    target["workspaces"] = std::move(workspaces);
  }
  putNonEmpty(target, "security_attributes", payload.securityAttributes);
  // upload_option is always present, since uploadOptionOf always yields a value.
  target["upload_option"] = uploadOptionOf(payload);
  putNonEmpty(target, "parent_file", payload.parentFile);
  putNonEmpty(target, "source_state", payload.sourceState);
  putNonEmpty(target, "source_revision_name", payload.sourceRevisionName);
  putNonEmpty(target, "source_revision_time", payload.sourceRevisionTime);
  putNonEmpty(target, "source_revision_user", payload.sourceRevisionUser);
  putNonEmpty(target, "source_revision_version", payload.sourceRevisionVersion);
  putNonEmpty(target, "source_revision_id", payload.sourceRevisionId);
  // files is always written, as `[]` when there are none. Each entry is built by the
  // NubrixUploadPayloadFile overload below.
  json files = json::array();
  for (const NubrixUploadPayloadFile& file : payload.files) {
    files.push_back(file);
  }
  target["files"] = std::move(files);
}

void to_json(nlohmann::json& target, const NubrixUploadPayloadFile& file) {
  target = json::object();
  putNonEmpty(target, "local_file_path", file.localFilePath);
  putNonEmpty(target, "filename", file.filename);
  putNonEmpty(target, "security_attributes", file.securityAttributes);
  putNonEmpty(target, "source_file_path", file.sourceFilePath);
  putNonEmpty(target, "source_file_id", file.sourceFileId);
  putNonEmpty(target, "source_revision_id", file.sourceRevisionId);
  putNonEmpty(target, "source_folder_id", file.sourceFolderId);
  putNonEmpty(target, "source_version_id", file.sourceVersionId);
  // When set, autodiscover_model_id is written as a JSON boolean, false included.
  putIfSet(target, "autodiscover_model_id", file.autodiscoverModelId);
}

}  // namespace nubrix
