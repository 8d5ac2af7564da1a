// The records read from the service core's reply documents. Every parser turns any failure into
// one NubrixException naming what was being read, so a caller gets a whole record or nothing.

#include <nubrix/NubrixClient.h>

#include "ErrorText.h"
#include "JsonValues.h"

#include <utility>

namespace nubrix {
namespace {

using nlohmann::json;

// Runs `read` and returns whatever it returns. Any std::exception it throws, including a
// NubrixException raised inside it, becomes a new NubrixException composed from `context` and the
// old text. For example, "NubrixUser payload is not a JSON object" reaches the caller under
// "Failed to parse user payload". Exceptions not derived from std::exception pass through
// untouched.
template <typename Read>
auto readGuarded(const char* context, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception& failure) {
    throw NubrixException(composeErrorText(context, failure.what()));
  }
}

// The JSON library quotes the last token it read in its syntax error messages, and in a token
// reply that may be part of a secret: keep only the kind of error and where it was found. Its
// type errors name only the types involved, so they keep their whole text.
std::string secretFreeDetail(const std::exception& failure) {
  // A syntax error becomes "parse_error.<id> at byte <offset>", with the library's own id and byte
  // position; the quoted token in what() is dropped.
  if (const auto* parseError = dynamic_cast<const json::parse_error*>(&failure)) {
    return "parse_error." + std::to_string(parseError->id) + " at byte " + std::to_string(parseError->byte);
  }
  const auto* jsonError = dynamic_cast<const json::exception*>(&failure);
  // Anything that is not a JSON library error keeps its whole text. This includes the
  // NubrixException messages thrown by parseLocalAuthTokens's own checks.
  if (jsonError == nullptr || dynamic_cast<const json::type_error*>(jsonError) != nullptr) {
    return failure.what();
  }
  // The remaining JSON errors keep only their kind and id. An out_of_range from at() on a missing
  // key becomes "out_of_range.<id>". Kinds not tested here fall back to "other_error".
  const char* kind = "other_error";
  if (dynamic_cast<const json::out_of_range*>(jsonError) != nullptr) {
    kind = "out_of_range";
  } else if (dynamic_cast<const json::invalid_iterator*>(jsonError) != nullptr) {
    kind = "invalid_iterator";
  }
  return std::string(kind) + "." + std::to_string(jsonError->id);
}

// A document that must be an array, one entry per element in order.
template <typename Entry, typename ReadElement>
std::vector<Entry> readArray(const std::string& payload, const char* notAnArray, ReadElement readElement) {
  // Any failure in readElement leaves the loop, so the partly filled vector is dropped and no
  // partial list reaches the caller. Elements are read in document order.
  const json document = parseReplyDocument(payload);
  if (!document.is_array()) {
    throw NubrixException(notAnArray);
  }
  std::vector<Entry> entries;
  entries.reserve(document.size());
  for (const json& element : document) {
    entries.push_back(readElement(element));
  }
  return entries;
}

// The id and name members are required. at() throws when one is missing and get<std::string>()
// throws when name is not a string. parent_id may be absent, since findMember feeds
// toOptionalString.
NubrixDirectory readDirectory(const json& value) {
  NubrixDirectory directory;
  directory.id = toInt64(value.at("id"));
  directory.name = value.at("name").get<std::string>();
  directory.parentId = toOptionalString(findMember(value, "parent_id"));
  directory.createdTime = readText(value, "created_time");
  directory.modifiedTime = readText(value, "modified_time");
  return directory;
}

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

// Returns text[begin, end) with white space trimmed from both ends, or an empty string when the
// range holds only white space. Once first < end there is a non-space at or after first, so `last`
// cannot fall below it. For example, "a, b" with begin 2 and end 4 gives first 3, last 3 and the
// result "b".
std::string trimmed(const std::string& text, std::size_t begin, std::size_t end) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace, begin);
  if (first == std::string::npos || first >= end) {
    return std::string();
  }
  const std::size_t last = text.find_last_not_of(kWhiteSpace, end - 1);
  return text.substr(first, last - first + 1);
}

// The core reports upload errors as one comma-separated text.
std::vector<std::string> splitErrors(const std::string& error) {
  std::vector<std::string> errors;
  std::size_t begin = 0;
  // `<=` lets the loop visit the piece after the last comma. Pieces that trim to nothing are
  // dropped. Trace "x, ,y": range [0,1) gives "x", [2,3) is blank, [4,5) gives "y", then begin 6
  // ends the loop, so the result is {"x","y"}.
  while (begin <= error.size()) {
    std::size_t end = error.find(',', begin);
    if (end == std::string::npos) {
      end = error.size();
    }
    std::string piece = trimmed(error, begin, end);
    if (!piece.empty()) {
      errors.push_back(std::move(piece));
    }
    begin = end + 1;
  }
  return errors;
}

}  // namespace

// Unlike the other parsers this one does not use readGuarded. Its own catch sends every failure
// through secretFreeDetail, so a JSON syntax error cannot carry part of a token into the exception
// text.
NubrixLocalAuthTokens NubrixClient::parseLocalAuthTokens(const std::string& payload) {
  try {
    // An empty reply is checked before parsing so that it gets its own message.
    if (payload.empty()) {
      throw NubrixException("Local auth payload is empty");
    }
    const json document = parseReplyDocument(payload);
    if (!document.is_object()) {
      throw NubrixException("Local auth payload is not a JSON object");
    }
    // findMember returns null for a missing member, so a missing access_token is reported by name
    // instead of as a bare out_of_range id. Only this member is required; refresh_token and
    // expires_at go through readText.
    const json* accessToken = findMember(document, "access_token");
    if (accessToken == nullptr) {
      throw NubrixException("Missing access_token in response");
    }
    NubrixLocalAuthTokens tokens;
    tokens.accessToken = accessToken->get<std::string>();
    tokens.refreshToken = readText(document, "refresh_token");
    tokens.expiresAt = readText(document, "expires_at");
    return tokens;
  } catch (const std::exception& failure) {
    throw NubrixException(composeErrorText("Failed to parse local auth tokens", secretFreeDetail(failure)));
  }
}

NubrixUser NubrixClient::parseUserPayload(const std::string& payload) {
  return readGuarded("Failed to parse user payload", [&payload] {
    const json document = parseReplyDocument(payload);
    if (!document.is_object()) {
      throw NubrixException("NubrixUser payload is not a JSON object");
    }
    NubrixUser user;
    // id is required through at(), while company_id may be absent and goes through
    // readOptionalInt64.
    user.id = toInt64(document.at("id"));
    user.companyId = readOptionalInt64(document, "company_id");
    user.email = readText(document, "email");
    user.username = readText(document, "username");
    user.firstName = readText(document, "first_name");
    user.lastName = readText(document, "last_name");
    user.phoneNumber = readText(document, "phone_number");
    user.jobTitle = readText(document, "job_title");
    user.createdTime = readText(document, "created_time");
    user.modifiedTime = readText(document, "modified_time");
    return user;
  });
}

// This function has no guard of its own: each caller wraps it in readGuarded. id and name are
// required, and the other members are read leniently.
NubrixWorkspace NubrixClient::parseWorkspace(const nlohmann::json& value) {
  NubrixWorkspace workspace;
  workspace.id = toInt64(value.at("id"));
  workspace.name = value.at("name").get<std::string>();
  workspace.color = readText(value, "color");
  workspace.createdByUserId = readOptionalInt64(value, "created_by_user_id");
  workspace.createdTime = readText(value, "created_time");
  workspace.modifiedTime = readText(value, "modified_time");
  const json* downloadingAllowed = findMember(value, "downloading_allowed");
  // The flag is true only when the member is present, is a JSON boolean and is true. A missing
  // member, null, or the string "true" all give false.
  workspace.downloadingAllowed = downloadingAllowed != nullptr && downloadingAllowed->is_boolean() &&
                                 downloadingAllowed->get<bool>();
  workspace.projectId = readOptionalInt64(value, "project_id");
  const json* sourceState = findMember(value, "source_state");
  // source_state is assigned only when it is a string; any other type leaves the field at its
  // default.
  if (sourceState != nullptr && sourceState->is_string()) {
    workspace.sourceState = sourceState->get<std::string>();
  }
  workspace.uuid = readText(value, "uuid");
  return workspace;
}

std::vector<NubrixWorkspace> NubrixClient::parseWorkspacesPayload(const std::string& payload) {
  return readGuarded("Failed to parse workspaces payload", [&payload] {
    // Wrong element types or a missing id or name in any element fail the whole list.
    return readArray<NubrixWorkspace>(payload, "Workspaces payload is not an array", parseWorkspace);
  });
}

NubrixWorkspace NubrixClient::parseSingleWorkspacePayload(const std::string& payload) {
  // No object check is made here. A document that is not an object fails inside parseWorkspace's
  // at() with the JSON library's own text under this context.
  return readGuarded("Failed to parse workspace payload",
                     [&payload] { return parseWorkspace(parseReplyDocument(payload)); });
}

NubrixDirectory NubrixClient::parseDirectoryPayload(const std::string& payload) {
  return readGuarded("Failed to parse directory payload", [&payload] {
    const json document = parseReplyDocument(payload);
    if (!document.is_object()) {
      throw NubrixException("NubrixDirectory payload is not a JSON object");
    }
    return readDirectory(document);
  });
}

std::vector<NubrixDirectory> NubrixClient::parseDirectoryListPayload(const std::string& payload) {
  return readGuarded("Failed to parse directory list payload", [&payload] {
    return readArray<NubrixDirectory>(payload, "NubrixDirectory list payload is not an array", readDirectory);
  });
}

// Accepts any JSON value: on a value that is no object every member is absent.
NubrixFindRevisionResult NubrixClient::parseRevision(const nlohmann::json& value) {
  NubrixFindRevisionResult revision;
  revision.assetId = readOptionalInt64(value, "asset_id");
  revision.bomAssetId = readOptionalInt64(value, "bom_asset_id");
  revision.directoryId = readOptionalInt64(value, "directory_id");
  revision.link = readText(value, "link");
  revision.revisionLinkId = readOptionalInt64(value, "revision_link_id");
  revision.workspaceId = readOptionalInt64(value, "workspace_id");
  revision.bomRevisionId = readText(value, "bom_revision_id");
  revision.unresolvedFeedbackCount = readOptionalInt64(value, "unresolved_feedback_count");
  const json* review = findMember(value, "review");
  // A missing or null review leaves reviewId and reviewStatus at their defaults. Otherwise id and
  // status are read from the nested value.
  if (review != nullptr && !review->is_null()) {
    revision.reviewId = readOptionalInt64(*review, "id");
    revision.reviewStatus = readText(*review, "status");
  }
  revision.message = readText(value, "message");
  revision.sourceVersion = readText(value, "source_version");
  revision.sourceRevisionId = readText(value, "source_revision_id");
  return revision;
}

std::vector<NubrixFindRevisionResult> NubrixClient::parseFindRevisionPayload(const std::string& payload) {
  return readGuarded("Failed to parse revision payload", [&payload] {
    const json document = parseReplyDocument(payload);
    std::vector<NubrixFindRevisionResult> revisions;
    // A document that is not an array counts as one revision. `{"asset_id":1}` gives a one-entry
    // vector, while `[]` gives an empty one.
    if (!document.is_array()) {
      revisions.push_back(parseRevision(document));
      return revisions;
    }
    revisions.reserve(document.size());
    for (const json& element : document) {
      revisions.push_back(parseRevision(element));
    }
    return revisions;
  });
}

std::vector<std::string> NubrixClient::parseStringListPayload(const std::string& payload) {
  return readGuarded("Failed to parse string list payload", [&payload] {
    return readArray<std::string>(payload, "String list payload is not an array",
                                  [](const json& element) { return element.get<std::string>(); });
  });
}

NubrixUploadResult NubrixClient::parseUploadPayload(const std::string& payload, const std::string& error) {
  return readGuarded("Failed to parse upload payload", [&payload, &error] {
    NubrixUploadResult result;
    // An empty payload skips parsing entirely, so fileUrls stays empty and only the error text can
    // fill the result.
    if (!payload.empty()) {
      const json document = parseReplyDocument(payload);
      if (!document.is_array()) {
        throw NubrixException("Upload result payload is not an array");
      }
      // Object members keep their names, array items their index, a scalar the empty name;
      // the first address of a name wins.
      for (const json& element : document) {
        for (const auto& item : element.items()) {
          // Every value must be a string, or the whole result fails. For example,
          // `[{"a.step":"u1"},{"a.step":"u2"}]` keeps only "u1" for "a.step".
          std::string address = item.value().get<std::string>();
          result.fileUrls.emplace(item.key(), std::move(address));
        }
      }
    }
    // Errors come from the separate error text, not from the payload, so one call can return both
    // addresses and errors.
    if (!error.empty()) {
      result.errors = splitErrors(error);
    }
    return result;
  });
}

}  // namespace nubrix
