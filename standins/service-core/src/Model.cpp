/*
 * Lookups over the in-memory world by linear search, and the id counter's recount. Visibility has
 * two levels: a user sees only the workspaces of the account holding that user, and among those
 * only workspaces whose member list includes them or that have no list.
 */
#include "Model.h"

#include <algorithm>

namespace sorvakstandin {

bool Workspace::hasMember(std::int64_t userId) const {
  // No list means every user of the account may see it; an empty list lets no one in.
  if (!members) return true;
  return std::find(members->begin(), members->end(), userId) != members->end();
}

const Directory* Workspace::directory(std::int64_t directoryId) const {
  for (const Directory& directory : directories) {
    if (directory.id == directoryId) return &directory;
  }
  return nullptr;
}

// Returns the first match over all accounts; ids are not checked for uniqueness here.
const User* World::user(std::int64_t userId) const {
  for (const Account& account : accounts) {
    for (const User& user : account.users) {
      if (user.id == userId) return &user;
    }
  }
  return nullptr;
}

const Account* World::accountOfUser(std::int64_t userId) const {
  for (const Account& account : accounts) {
    for (const User& user : account.users) {
      if (user.id == userId) return &account;
    }
  }
  return nullptr;
}

// The account is found through a const pointer, so the loop matches it by address to get a mutable
// workspace.
Workspace* World::visibleWorkspace(std::int64_t userId, std::int64_t workspaceId) {
  const Account* account = accountOfUser(userId);
  if (account == nullptr) return nullptr;
  for (Account& candidate : accounts) {
    if (&candidate != account) continue;
    for (Workspace& workspace : candidate.workspaces) {
      if (workspace.id == workspaceId && workspace.hasMember(userId)) return &workspace;
    }
  }
  return nullptr;
}

std::vector<const Workspace*> World::visibleWorkspaces(std::int64_t userId) const {
  std::vector<const Workspace*> result;
  const Account* account = accountOfUser(userId);
  if (account == nullptr) return result;
  for (const Workspace& workspace : account->workspaces) {
    if (workspace.hasMember(userId)) result.push_back(&workspace);
  }
  return result;
}

// Only raises lastId, never lowers it. Asset ids count too, since newId hands out assets,
// revisions and directories from the same counter.
void World::recountIds() {
  auto raise = [this](std::int64_t id) { lastId = std::max(lastId, id); };
  for (const Account& account : accounts) {
    raise(account.id);
    for (const User& user : account.users) raise(user.id);
    for (const Workspace& workspace : account.workspaces) {
      raise(workspace.id);
      for (const Directory& directory : workspace.directories) raise(directory.id);
    }
  }
  for (const Revision& revision : revisions) {
    raise(revision.id);
    raise(revision.assetId);
  }
}

}  // namespace sorvakstandin
