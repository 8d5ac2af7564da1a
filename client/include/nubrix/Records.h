// Records read from the service core's replies. Plain values: callers copy, move and destroy
// them with their own code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nubrix {

struct NubrixLocalAuthTokens {
  std::string accessToken;
  std::string refreshToken;
  std::string expiresAt;
};

struct NubrixUser {
  std::int64_t id = 0;
  std::optional<std::int64_t> companyId;
  std::string email;
  std::string username;
  std::string firstName;
  std::string lastName;
  std::string phoneNumber;
  std::string jobTitle;
  std::string createdTime;
  std::string modifiedTime;
};

struct NubrixWorkspace {
  std::int64_t id = 0;
  std::string name;
  std::string color;
  std::optional<std::int64_t> createdByUserId;
  std::string createdTime;
  std::string modifiedTime;
  bool downloadingAllowed = false;
  std::optional<std::int64_t> projectId;
  std::optional<std::string> sourceState;
  std::string uuid;
};

struct NubrixDirectory {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> parentId;
  std::string createdTime;
  std::string modifiedTime;
};

struct NubrixFindRevisionResult {
  std::optional<std::int64_t> assetId;
  std::optional<std::int64_t> bomAssetId;
  std::optional<std::int64_t> directoryId;
  std::string link;
  std::optional<std::int64_t> revisionLinkId;
  std::optional<std::int64_t> workspaceId;
  std::string bomRevisionId;
  std::optional<std::int64_t> unresolvedFeedbackCount;
  std::optional<std::int64_t> reviewId;
  std::string reviewStatus;
  std::string message;
  std::string sourceVersion;
  std::string sourceRevisionId;
};

struct NubrixUploadResult {
  std::map<std::string, std::string> fileUrls;  // uploaded file name -> address in the service
  std::vector<std::string> errors;              // empty means success
};

}  // namespace nubrix
