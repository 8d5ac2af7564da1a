// The accounts, workspaces, directories and revisions as JSON: read from a scenario or the
// saved state, written to the saved state. One set of key names for both.
#pragma once

#include "Model.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sorvakstandin {

// `accounts` as a scenario gives them; revisions listed inside a workspace are taken too.
// Throws DocumentError.
World readWorld(const nlohmann::json& accounts, const std::string& where);
// Top-level revisions of the saved state (each names its workspace_id).
void readSavedRevisions(const nlohmann::json& revisions, World& world);

nlohmann::json writeAccounts(const World& world);
nlohmann::json writeRevisions(const World& world);

}  // namespace sorvakstandin
