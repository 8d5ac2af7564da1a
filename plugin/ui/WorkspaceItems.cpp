#include "WorkspaceItems.h"

std::string workspaceItemName(const NubrixWorkspace& workspace) { return "workspace-" + std::to_string(workspace.id); }

std::optional<NubrixWorkspace> findWorkspaceByItemName(const std::vector<NubrixWorkspace>& workspaces,
                                                       const std::string& itemName) {
  for (const NubrixWorkspace& workspace : workspaces) {
    if (workspaceItemName(workspace) == itemName) {
      return workspace;
    }
  }
  return std::nullopt;
}
