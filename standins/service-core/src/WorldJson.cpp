/*
 * Reads and writes the world's JSON form, for both scenario accounts and state.json. readWorld
 * walks accounts, users, workspaces, directories and revisions through JsonReader, which reports
 * failures with the path built by at(). It then checks that ids are unique and numbers revisions.
 * Revisions are kept in one world-wide list, each tagged with its workspace id, not inside the
 * workspaces. readSavedRevisions appends saved revisions to that list and numbers them the same
 * way. writeAccounts and writeRevisions write the fields the readers take back, and optional
 * values are written only when they are set.
 */
#include "WorldJson.h"

#include "Documents.h"
#include "JsonReader.h"

#include <cstdio>
#include <set>

namespace sorvakstandin {
namespace {

using nlohmann::json;

constexpr const char* kDefaultTime = "2024-03-04T09:00:00.000Z";

// The workspace id fills the last group as twelve zero-padded digits, so id 7 gives
// "5e7a1c00-0000-4000-8000-000000000007".
std::string defaultUuid(std::int64_t workspaceId) {
  char text[48];
  std::snprintf(text, sizeof text, "5e7a1c00-0000-4000-8000-%012lld", static_cast<long long>(workspaceId));
  return text;
}

User readUser(const JsonReader& in) {
  User user;
  user.id = in.integer("id");
  user.email = in.text("email");
  user.username = in.text("username");
  user.firstName = in.text("first_name");
  user.lastName = in.text("last_name");
  user.phoneNumber = in.text("phone_number");
  user.jobTitle = in.text("job_title");
  // Times chain their defaults: a missing modified_time takes created_time, which itself defaults
  // to kDefaultTime.
  user.createdTime = in.text("created_time", kDefaultTime);
  user.modifiedTime = in.text("modified_time", user.createdTime);
  return user;
}

Directory readDirectory(const JsonReader& in, std::optional<std::int64_t> defaultParent) {
  Directory directory;
  directory.id = in.integer("id");
  directory.name = in.text("name");
  if (directory.name.empty()) in.fail("name", "a non-empty text");
  // An explicit parent_id wins; otherwise the caller's default applies, which is the root id for
  // listed directories and none for the root.
  directory.parentId = in.has("parent_id") ? std::optional<std::int64_t>(in.integer("parent_id")) : defaultParent;
  directory.createdTime = in.text("created_time", kDefaultTime);
  directory.modifiedTime = in.text("modified_time", directory.createdTime);
  return directory;
}

// An id or asset_id of 0 means not yet assigned, and numberRevisions fills it. A missing
// directory_id puts the revision in `rootId`, which is 0 for saved revisions.
Revision readRevision(const JsonReader& in, std::int64_t workspaceId, std::int64_t rootId) {
  Revision revision;
  revision.id = in.optionalInteger("id").value_or(0);
  revision.assetId = in.optionalInteger("asset_id").value_or(0);
  revision.workspaceId = workspaceId;
  revision.directoryId = in.optionalInteger("directory_id").value_or(rootId);
  revision.modelId = in.text("model_id");
  if (revision.modelId.empty()) in.fail("model_id", "a non-empty text");
  revision.fileName = in.text("file_name");
  revision.sourceRevisionId = in.text("source_revision_id");
  revision.sourceRevisionVersion = in.text("source_revision_version");
  revision.parentFile = in.text("parent_file");
  revision.uploadOption = in.text("upload_option");
  revision.sourceState = in.text("source_state");
  revision.storedFile = in.text("stored_file");
  revision.time = in.text("time", kDefaultTime);
  // Stays empty when absent, and writeRevisions then omits it, so absence survives a save.
  revision.unresolvedFeedbackCount = in.optionalInteger("unresolved_feedback_count");
  if (in.has("review")) {
    JsonReader review = in.child("review");
    revision.review = Review{review.integer("id"), review.text("status")};
  }
  return revision;
}

std::vector<std::int64_t> readMembers(const JsonReader& in) {
  std::vector<std::int64_t> members;
  const json& list = in.array("members");
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Each non-integer entry is reported with its indexed path, for example ".members[2]".
    if (!list[i].is_number_integer()) throw DocumentError(in.at("members", i) + ": expected an integer");
    members.push_back(list[i].get<std::int64_t>());
  }
  return members;
}

Workspace readWorkspace(const JsonReader& in, World& world) {
  Workspace workspace;
  workspace.id = in.integer("id");
  workspace.name = in.text("name");
  if (workspace.name.empty()) in.fail("name", "a non-empty text");
  workspace.uuid = in.text("uuid", defaultUuid(workspace.id));
  workspace.color = in.text("color", "#4A90D9");
  workspace.createdTime = in.text("created_time", kDefaultTime);
  workspace.modifiedTime = in.text("modified_time", workspace.createdTime);
  workspace.createdByUserId = in.optionalInteger("created_by_user_id");
  workspace.projectId = in.optionalInteger("project_id");
  workspace.sourceState = in.optionalText("source_state");
  workspace.downloadingAllowed = in.boolean("downloading_allowed", true);
  // Without this key, members stays unset and writeWorkspace writes no members key.
  if (in.has("members")) workspace.members = readMembers(in);

  // The root is always stored first among the directories. writeWorkspace relies on that when it
  // writes front() as "root" and the rest from index 1.
  JsonReader root = in.child("root");
  workspace.directories.push_back(readDirectory(root, std::nullopt));
  // Cleared even when the JSON gives the root a parent_id, so the root never has a parent.
  workspace.directories.front().parentId.reset();
  const std::int64_t rootId = workspace.directories.front().id;
  const json& directories = in.array("directories");
  for (std::size_t i = 0; i < directories.size(); ++i) {
    workspace.directories.push_back(readDirectory(JsonReader(directories[i], in.at("directories", i)), rootId));
  }
  const json& revisions = in.array("revisions");
  for (std::size_t i = 0; i < revisions.size(); ++i) {
    // Revisions go into the world-wide list tagged with this workspace's id, and the workspace
    // itself does not hold them.
    world.revisions.push_back(readRevision(JsonReader(revisions[i], in.at("revisions", i)), workspace.id, rootId));
  }
  return workspace;
}

// Throws a DocumentError such as "state.accounts workspaces: id 4 is used twice".
void requireUnique(std::set<std::int64_t>& seen, std::int64_t id, const std::string& where) {
  if (!seen.insert(id).second) throw DocumentError(where + ": id " + std::to_string(id) + " is used twice");
}

// Ids must be unique across the whole world within each kind, not just within one account. A user
// and a workspace may still share an id. Revisions are not checked here.
void checkIds(const World& world, const std::string& where) {
  std::set<std::int64_t> users;
  std::set<std::int64_t> workspaces;
  std::set<std::int64_t> directories;
  for (const Account& account : world.accounts) {
    for (const User& user : account.users) requireUnique(users, user.id, where + " users");
    for (const Workspace& workspace : account.workspaces) {
      requireUnique(workspaces, workspace.id, where + " workspaces");
      for (const Directory& directory : workspace.directories) {
        requireUnique(directories, directory.id, where + " directories");
      }
    }
  }
}

// Seeded revisions without ids get fresh ones; one asset per model and workspace.
void numberRevisions(World& world) {
  // Runs before any newId call below.
  world.recountIds();
  for (Revision& revision : world.revisions) {
    // Ids are given first, and assets in a second pass.
    if (revision.id == 0) revision.id = world.newId();
  }
  for (Revision& revision : world.revisions) {
    // A revision that already has an asset keeps it.
    if (revision.assetId != 0) continue;
    for (const Revision& other : world.revisions) {
      // Sharing an asset with any revision of the same model in the same workspace makes, for
      // example, two id-less revisions of model "m" in workspace 5 end up on one asset. The first
      // gets a new id, and the second finds the first and takes the same one.
      if (other.assetId != 0 && other.workspaceId == revision.workspaceId && other.modelId == revision.modelId) {
        revision.assetId = other.assetId;
        break;
      }
    }
    if (revision.assetId == 0) revision.assetId = world.newId();
  }
}

json writeDirectory(const Directory& directory) {
  json out = {{"id", directory.id},
              {"name", directory.name},
              {"created_time", directory.createdTime},
              {"modified_time", directory.modifiedTime}};
  // The root has no parent after reading, so its written form has no parent_id key.
  if (directory.parentId) out["parent_id"] = *directory.parentId;
  return out;
}

json writeWorkspace(const Workspace& workspace) {
  json out = {{"id", workspace.id},
              {"name", workspace.name},
              {"uuid", workspace.uuid},
              {"color", workspace.color},
              {"created_time", workspace.createdTime},
              {"modified_time", workspace.modifiedTime},
              {"downloading_allowed", workspace.downloadingAllowed},
              {"root", writeDirectory(workspace.directories.front())},
              {"directories", json::array()}};
  if (workspace.createdByUserId) out["created_by_user_id"] = *workspace.createdByUserId;
  if (workspace.projectId) out["project_id"] = *workspace.projectId;
  if (workspace.sourceState) out["source_state"] = *workspace.sourceState;
  if (workspace.members) out["members"] = *workspace.members;
  // Index 0 is the root, which is already written under "root".
  for (std::size_t i = 1; i < workspace.directories.size(); ++i) {
    out["directories"].push_back(writeDirectory(workspace.directories[i]));
  }
  return out;
}

}  // namespace

World readWorld(const json& accounts, const std::string& where) {
  // Paths in errors start from `where`, for example "state.accounts[0]".
  if (!accounts.is_array() || accounts.empty()) throw DocumentError(where + ": expected a non-empty array");
  World world;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    JsonReader in(accounts[i], where + "[" + std::to_string(i) + "]");
    Account account;
    account.id = in.integer("id");
    account.name = in.text("name");
    const json& users = in.array("users");
    for (std::size_t u = 0; u < users.size(); ++u) {
      account.users.push_back(readUser(JsonReader(users[u], in.at("users", u))));
    }
    const json& workspaces = in.array("workspaces");
    for (std::size_t w = 0; w < workspaces.size(); ++w) {
      account.workspaces.push_back(readWorkspace(JsonReader(workspaces[w], in.at("workspaces", w)), world));
    }
    world.accounts.push_back(std::move(account));
  }
  // Checked before numbering, so a duplicate id stops the read before any id is handed out.
  checkIds(world, where);
  numberRevisions(world);
  return world;
}

void readSavedRevisions(const json& revisions, World& world) {
  if (!revisions.is_array()) throw DocumentError("revisions: expected an array");
  for (std::size_t i = 0; i < revisions.size(); ++i) {
    JsonReader in(revisions[i], "revisions[" + std::to_string(i) + "]");
    // Each saved revision carries its own workspace_id. With a root id of 0, a missing
    // directory_id becomes 0.
    world.revisions.push_back(readRevision(in, in.integer("workspace_id"), 0));
  }
  // Numbering again covers both the revisions readWorld just numbered and those appended here.
  // Ones that already have an id and asset keep them.
  numberRevisions(world);
}

json writeAccounts(const World& world) {
  json accounts = json::array();
  for (const Account& account : world.accounts) {
    json out = {{"id", account.id}, {"name", account.name}, {"users", json::array()}, {"workspaces", json::array()}};
    // Users are written with userFields from Documents.
    for (const User& user : account.users) out["users"].push_back(userFields(user));
    for (const Workspace& workspace : account.workspaces) out["workspaces"].push_back(writeWorkspace(workspace));
    accounts.push_back(std::move(out));
  }
  return accounts;
}

json writeRevisions(const World& world) {
  json revisions = json::array();
  for (const Revision& revision : world.revisions) {
    json out = {{"id", revision.id},
                {"asset_id", revision.assetId},
                {"workspace_id", revision.workspaceId},
                {"directory_id", revision.directoryId},
                {"model_id", revision.modelId},
                {"file_name", revision.fileName},
                {"source_revision_id", revision.sourceRevisionId},
                {"source_revision_version", revision.sourceRevisionVersion},
                {"parent_file", revision.parentFile},
                {"upload_option", revision.uploadOption},
                {"source_state", revision.sourceState},
                {"stored_file", revision.storedFile},
                {"time", revision.time}};
    // Both optional values are written only when present, which matches the optional reads in
    // readRevision.
    if (revision.unresolvedFeedbackCount) out["unresolved_feedback_count"] = *revision.unresolvedFeedbackCount;
    if (revision.review) out["review"] = {{"id", revision.review->id}, {"status", revision.review->status}};
    revisions.push_back(std::move(out));
  }
  return revisions;
}

}  // namespace sorvakstandin
