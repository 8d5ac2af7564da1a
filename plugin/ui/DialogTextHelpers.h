// Texts of the upload dialogs, and the questions they ask: why a model cannot be uploaded, the
// size and greeting lines, workspace display names and the existing-revision look-up.
#pragma once

#include "core/INubrixClient.h"
#include "model/ModelMetadata.h"
#include "model/SourceRevision.h"

#include <nubrix/Records.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RevisionLookupKey {
  // The unique id; for a family-table instance the unique id, "_" and the file name.
  std::string modelKey;
  std::string sourceRevisionId;
  std::string sourceRevisionVersion;
};

struct Greeting {
  std::string email;
  std::string line;
};

// Empty when the file type is PRT, ASM or DRW and no simplified representation is active.
std::string unsupportedModelMessage(const std::string& fileName, bool simplifiedRepActive);
// The never-saved text, else the unreachable-file text, else empty.
std::string modelFileProblemMessage(const std::string& origin);
std::string unsavedModelMessage(const std::string& origin);
std::string inaccessibleModelFileMessage(const std::string& origin);

// "1.50 MB"; "undefined" when not above 0.
std::string sizeText(double sizeMb);
Greeting welcomeText(const std::optional<NubrixUser>& user);

std::string workspaceDisplayName(const std::string& name);
std::vector<std::string> workspaceDisplayNames(const std::vector<NubrixWorkspace>& workspaces);
std::optional<NubrixWorkspace> findWorkspaceByDisplayName(const std::vector<NubrixWorkspace>& workspaces,
                                                          const std::string& displayName);

RevisionLookupKey revisionLookupKey(const ModelMetadata& metadata, const SourceRevision& revision);
// Nothing without a selected name or tokens; the client's exceptions pass through.
std::optional<bool> lookUpExistingRevision(const std::optional<std::string>& selectedDisplayName,
                                           const std::vector<NubrixWorkspace>& workspaces,
                                           const std::shared_ptr<const NubrixLocalAuthTokens>& tokens,
                                           const RevisionLookupKey& key, INubrixClient& client);
bool existingRevisionPresent(const std::string& displayName, const std::vector<NubrixWorkspace>& workspaces,
                             const std::string& accessToken, const RevisionLookupKey& key, INubrixClient& client);
