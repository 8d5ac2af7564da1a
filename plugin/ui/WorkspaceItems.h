// The items of the workspace option menu. An item's name is made from the workspace's id, its
// text is the display name: two workspaces may share a name, never an id, so the item picked is
// the workspace used.
#pragma once

#include "core/INubrixClient.h"

#include <optional>
#include <string>
#include <vector>

// "workspace-" and the id in decimal.
std::string workspaceItemName(const NubrixWorkspace& workspace);
// A copy of the listed workspace that the item name stands for, or nothing.
std::optional<NubrixWorkspace> findWorkspaceByItemName(const std::vector<NubrixWorkspace>& workspaces,
                                                       const std::string& itemName);
