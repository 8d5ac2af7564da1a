// The service's data: accounts with their users and workspaces, directories, and the
// revisions that uploads made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvakstandin {

struct User {
  std::int64_t id = 0;
  std::string email;
  std::string username;
  std::string firstName;
  std::string lastName;
  std::string phoneNumber;
  std::string jobTitle;
  std::string createdTime;
  std::string modifiedTime;
};

struct Directory {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::int64_t> parentId;  // none for a workspace's root
  std::string createdTime;
  std::string modifiedTime;
};

struct Workspace {
  std::int64_t id = 0;
  std::string name;
  std::string uuid;
  std::string color;
  std::string createdTime;
  std::string modifiedTime;
  std::optional<std::int64_t> createdByUserId;
  std::optional<std::int64_t> projectId;
  std::optional<std::string> sourceState;
  bool downloadingAllowed = true;
  std::optional<std::vector<std::int64_t>> members;  // none: every user of the account
  std::vector<Directory> directories;                // the first one is the root

  bool hasMember(std::int64_t userId) const;
  const Directory* directory(std::int64_t directoryId) const;
};

struct Account {
  std::int64_t id = 0;
  std::string name;
  std::vector<User> users;
  std::vector<Workspace> workspaces;
};

struct Review {
  std::int64_t id = 0;
  std::string status;
};

struct Revision {
  std::int64_t id = 0;
  std::int64_t assetId = 0;
  std::int64_t workspaceId = 0;
  std::int64_t directoryId = 0;
  std::string modelId;
  std::string fileName;
  std::string sourceRevisionId;
  std::string sourceRevisionVersion;
  std::string parentFile;
  std::string uploadOption;
  std::string sourceState;
  std::string storedFile;  // relative to the state directory; empty for seeded revisions
  std::string time;
  std::optional<std::int64_t> unresolvedFeedbackCount;
  std::optional<Review> review;
};

struct World {
  std::vector<Account> accounts;
  std::vector<Revision> revisions;
  std::int64_t lastId = 0;  // ids of new directories, assets and revisions count on from here

  const User* user(std::int64_t userId) const;
  const Account* accountOfUser(std::int64_t userId) const;
  // The workspace, when `userId` may see it.
  Workspace* visibleWorkspace(std::int64_t userId, std::int64_t workspaceId);
  std::vector<const Workspace*> visibleWorkspaces(std::int64_t userId) const;
  std::int64_t newId() { return ++lastId; }
  // Sets lastId above every id in use.
  void recountIds();
};

}  // namespace sorvakstandin
