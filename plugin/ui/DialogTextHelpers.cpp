/*
 * Builds the user-facing texts of the upload dialogs and answers the existing-revision question.
 * The message functions return empty text when there is nothing to report, so callers test for
 * emptiness; modelFileProblemMessage runs the unsaved check before the reachability check. Display
 * names replace an empty workspace name with a placeholder, and the lookup by display name uses
 * the same mapping, so a name picked from the list finds its workspace. lookUpExistingRevision
 * stops on a missing selection or missing tokens, and existingRevisionPresent then checks the key
 * before asking the client.
 */
#include "DialogTextHelpers.h"

#include "core/Logging.h"
#include "core/TextHelpers.h"
#include "core/WideText.h"

#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

namespace {

constexpr char kSupportedTypes[] = "\nPelorin supports only PRT, ASM, and DRW files.";

}  // namespace

std::string unsupportedModelMessage(const std::string& fileName, bool simplifiedRepActive) {
  // The version suffix goes first, so "a.prt.3" is judged by ".prt". The extension is compared in
  // lower case.
  const std::string name = stripVersionSuffix(fileName);
  const std::string extension = toLowerAscii(pathToUtf8(pathFromUtf8(name).extension()));
  const char* kind = nullptr;
  if (extension == ".prt") {
    kind = "part";
  } else if (extension == ".asm") {
    kind = "assembly";
  } else if (extension == ".drw") {
    kind = "drawing";
  }
  if (kind == nullptr) {
    if (extension.empty()) {
      return std::string("This file type is not supported in Pelorin.") + kSupportedTypes;
    }
    // An unknown extension is quoted in lower case with its dot, for example ".stp files are not
    // supported".
    return extension + " files are not supported in Pelorin." + kSupportedTypes;
  }
  // Only a supported kind reaches this check, so an unsupported file type takes precedence over
  // the simplified representation.
  if (simplifiedRepActive) {
    return std::string("This ") + kind +
           " has an active simplified representation.\nSimplified representations are not supported in Pelorin.";
  }
  return std::string();
}

std::string unsavedModelMessage(const std::string& origin) {
  if (origin.empty()) {
    return "The current model has not been saved yet.\nPlease save the file and try again.";
  }
  return std::string();
}

std::string inaccessibleModelFileMessage(const std::string& origin) {
  if (origin.empty()) {
    return std::string();
  }
  std::error_code error;
  const auto status = std::filesystem::status(pathFromUtf8(origin), error);
  // A status error and a non-existent path both lead to the message.
  if (!error && std::filesystem::exists(status)) {
    return std::string();
  }
  return "We couldn't access the model file at its saved location.\nReconnect the drive or reopen and save the "
         "model, then try again.";
}

std::string modelFileProblemMessage(const std::string& origin) {
  std::string message = unsavedModelMessage(origin);
  if (!message.empty()) {
    return message;
  }
  return inaccessibleModelFileMessage(origin);
}

std::string sizeText(double sizeMb) {
  // The negated comparison also sends NaN to "undefined".
  if (!(sizeMb > 0.0)) {
    return "undefined";
  }
  std::ostringstream out;
  // The classic locale keeps '.' as the decimal point whatever the global locale is: 1.5 gives
  // "1.50 MB".
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(2) << sizeMb << " MB";
  return out.str();
}

Greeting welcomeText(const std::optional<NubrixUser>& user) {
  if (!user) {
    // With no user, the email is empty and the greeting names no one.
    return {std::string(), "Welcome back!"};
  }
  return {user->email, "Welcome back, " + user->firstName};
}

std::string workspaceDisplayName(const std::string& name) {
  return name.empty() ? std::string("(unnamed workspace)") : name;
}

std::vector<std::string> workspaceDisplayNames(const std::vector<NubrixWorkspace>& workspaces) {
  std::vector<std::string> names;
  names.reserve(workspaces.size());
  for (const auto& workspace : workspaces) {
    names.push_back(workspaceDisplayName(workspace.name));
  }
  return names;
}

std::optional<NubrixWorkspace> findWorkspaceByDisplayName(const std::vector<NubrixWorkspace>& workspaces,
                                                          const std::string& displayName) {
  for (const auto& workspace : workspaces) {
    // Compared by display name, so a workspace with an empty name is found by its placeholder.
    // When names repeat, the first match wins.
    if (workspaceDisplayName(workspace.name) == displayName) {
      return workspace;
    }
  }
  return std::nullopt;
}

RevisionLookupKey revisionLookupKey(const ModelMetadata& metadata, const SourceRevision& revision) {
  std::string modelKey = metadata.uniqueId;
  if (metadata.isFamilyTableInstance) {
    // For an instance, id "U" and file "i<g>.prt" give "U_i<g>.prt".
    modelKey += "_" + metadata.fileName;
  }
  return {modelKey, revision.id, revision.version};
}

std::optional<bool> lookUpExistingRevision(const std::optional<std::string>& selectedDisplayName,
                                           const std::vector<NubrixWorkspace>& workspaces,
                                           const std::shared_ptr<const NubrixLocalAuthTokens>& tokens,
                                           const RevisionLookupKey& key, INubrixClient& client) {
  // nullopt means the question was not asked, which differs from a false answer.
  if (!selectedDisplayName || selectedDisplayName->empty() || !tokens) {
    return std::nullopt;
  }
  return existingRevisionPresent(*selectedDisplayName, workspaces, tokens->accessToken, key, client);
}

bool existingRevisionPresent(const std::string& displayName, const std::vector<NubrixWorkspace>& workspaces,
                             const std::string& accessToken, const RevisionLookupKey& key, INubrixClient& client) {
  // An incomplete key is logged and answered false without calling the client.
  if (key.modelKey.empty() || key.sourceRevisionId.empty() || key.sourceRevisionVersion.empty()) {
    logWarning("Existing revision lookup input is incomplete; skipping existing revision lookup.");
    return false;
  }
  const auto workspace = findWorkspaceByDisplayName(workspaces, displayName);
  if (!workspace) {
    logError("Selected workspace not found in workspace list.");
    return false;
  }
  logDebug("Selected workspace: ", displayName);
  logDebug("Querying existing revisions in selected workspace");
  const auto found = client.findRevision(accessToken, workspace->id, key.modelKey, key.sourceRevisionVersion,
                                         key.sourceRevisionId, std::string(), false, true, false, true);
  // Any non-empty result counts as present. Exceptions from the client are not caught here.
  if (found.empty()) {
    logDebug("Existing revision for model not found in selected workspace");
    return false;
  }
  logDebug("Existing revision present for model in selected workspace");
  return true;
}
