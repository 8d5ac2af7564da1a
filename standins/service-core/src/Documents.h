// The reply documents the core answers with, as the client reads them.
#pragma once

#include "Model.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sorvakstandin {

struct Tokens {
  std::string accessToken;
  std::string refreshToken;
  std::string expiresAt;
};

// The user's own fields, as kept in the state and sent (with "company_id") in replies.
nlohmann::json userFields(const User& user);
nlohmann::json userDocument(const User& user, std::int64_t accountId);
nlohmann::json workspaceDocument(const Workspace& workspace);
nlohmann::json directoryDocument(const Directory& directory);
nlohmann::json revisionDocument(const Revision& revision, const std::string& link);
nlohmann::json tokensDocument(const Tokens& tokens);

// Compact text; bytes that are not UTF-8 are replaced rather than thrown about.
std::string compact(const nlohmann::json& document);
bool isUtf8(const std::string& text);

}  // namespace sorvakstandin
