/*
 * Builds the JSON reply documents from model records, using snake_case field names. Also provides
 * the compact text form and the UTF-8 test that the call log relies on. Unset optional fields are
 * sent as JSON null, except source_state, which is left out entirely.
 */
#include "Documents.h"

namespace sorvakstandin {

using nlohmann::json;

json userFields(const User& user) {
  return {{"id", user.id},
          {"email", user.email},
          {"username", user.username},
          {"first_name", user.firstName},
          {"last_name", user.lastName},
          {"phone_number", user.phoneNumber},
          {"job_title", user.jobTitle},
          {"created_time", user.createdTime},
          {"modified_time", user.modifiedTime}};
}

json userDocument(const User& user, std::int64_t accountId) {
  json out = userFields(user);
  // The account id is added as company_id on top of the user's own fields.
  out["company_id"] = accountId;
  return out;
}

json workspaceDocument(const Workspace& workspace) {
  json out = {{"id", workspace.id},
              {"name", workspace.name},
              {"color", workspace.color},
              {"created_by_user_id", nullptr},
              {"created_time", workspace.createdTime},
              {"modified_time", workspace.modifiedTime},
              {"downloading_allowed", workspace.downloadingAllowed},
              {"project_id", nullptr},
              {"uuid", workspace.uuid}};
  // These two fields are pre-filled with null and overwritten only when set; source_state is added
  // only when present.
  if (workspace.createdByUserId) out["created_by_user_id"] = *workspace.createdByUserId;
  if (workspace.projectId) out["project_id"] = *workspace.projectId;
  if (workspace.sourceState) out["source_state"] = *workspace.sourceState;
  return out;
}

json directoryDocument(const Directory& directory) {
  json out = {{"id", directory.id},
              {"name", directory.name},
              {"parent_id", nullptr},
              {"created_time", directory.createdTime},
              {"modified_time", directory.modifiedTime}};
  // The parent id is sent as a string, so parent 42 becomes "42". A directory without a parent
  // keeps null.
  if (directory.parentId) out["parent_id"] = std::to_string(*directory.parentId);
  return out;
}

json revisionDocument(const Revision& revision, const std::string& link) {
  // asset_id and bom_asset_id both carry the revision's asset id. bom_revision_id is the revision
  // id as a string (17 becomes "17"). A missing feedback count is sent as 0.
  json out = {{"asset_id", revision.assetId},
              {"bom_asset_id", revision.assetId},
              {"directory_id", revision.directoryId},
              {"link", link},
              {"revision_link_id", revision.id},
              {"workspace_id", revision.workspaceId},
              {"bom_revision_id", std::to_string(revision.id)},
              {"unresolved_feedback_count", revision.unresolvedFeedbackCount.value_or(0)},
              {"review", nullptr},
              {"message", "Revision found"},
              {"source_version", revision.sourceRevisionVersion},
              {"source_revision_id", revision.sourceRevisionId}};
  // review stays null unless the revision has one; then only its id and status are sent.
  if (revision.review) out["review"] = {{"id", revision.review->id}, {"status", revision.review->status}};
  return out;
}

json tokensDocument(const Tokens& tokens) {
  return {{"access_token", tokens.accessToken},
          {"refresh_token", tokens.refreshToken},
          {"expires_at", tokens.expiresAt}};
}

// An indent of -1 gives no whitespace and non-ASCII is left unescaped. The replace handler writes
// U+FFFD for invalid UTF-8 instead of throwing.
std::string compact(const json& document) { return document.dump(-1, ' ', false, json::error_handler_t::replace); }

bool isUtf8(const std::string& text) {
  // dump with its default strict handler throws type_error on invalid UTF-8, and that throw is the
  // test. A lone 0xFF byte, for example, returns false.
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

}  // namespace sorvakstandin
