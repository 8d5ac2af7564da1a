// Account look-ups for the dialogs and the upload worker: each gives no value, with an ERROR
// line, when no session exists; client failures pass to the caller.
#pragma once

#include "INubrixClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::optional<NubrixUser> fetchUserWithToken(const std::string& accessToken);
std::optional<NubrixUser> resolveCurrentUser();
std::optional<std::vector<NubrixWorkspace>> fetchWorkspaces();
std::optional<NubrixDirectory> fetchRootDirectory(std::int64_t workspaceId);
