/*
 * Each look-up reads the session's tokens through sessionManager and passes the access token to
 * the process-wide client from ClientProvider::get. Only resolveCurrentUser checks the session's
 * stored user first. A user fetched here is stored with setUser, which is where resolveCurrentUser
 * looks first.
 */
#include "AccountLookups.h"

#include "ClientProvider.h"
#include "Logging.h"
#include "SessionManager.h"

std::optional<NubrixUser> fetchUserWithToken(const std::string& accessToken) {
  if (accessToken.empty()) {
    logError("Access token is empty; cannot fetch current user.");
    return std::nullopt;
  }
  // getCurrentUser's exceptions are not caught here, so a failed fetch leaves the session's stored
  // user unchanged.
  NubrixUser user = ClientProvider::get()->getCurrentUser(accessToken);
  sessionManager().setUser(user);
  return user;
}

std::optional<NubrixUser> resolveCurrentUser() {
  ISessionManager& session = sessionManager();
  // A stored user is returned even when no tokens exist.
  if (const auto cached = session.getUser()) {
    logDebug("Using cached current user.");
    return *cached;
  }
  logDebug("Fetching current user.");
  const auto tokens = session.getTokens();
  if (!tokens) {
    logError("No auth tokens available for user fetch.");
    return std::nullopt;
  }
  // An empty access token in the stored tokens ends in fetchUserWithToken's empty-token error.
  return fetchUserWithToken(tokens->accessToken);
}

std::optional<std::vector<NubrixWorkspace>> fetchWorkspaces() {
  logDebug("Fetching workspaces.");
  const auto tokens = sessionManager().getTokens();
  if (!tokens) {
    logError("No auth tokens available for workspace fetch.");
    return std::nullopt;
  }
  // The extra text is always passed empty.
  return ClientProvider::get()->listWorkspaces(tokens->accessToken, std::string());
}

std::optional<NubrixDirectory> fetchRootDirectory(std::int64_t workspaceId) {
  logDebug("Fetching root directory for workspace.");
  const auto tokens = sessionManager().getTokens();
  if (!tokens) {
    logError("No auth tokens available for root directory fetch.");
    return std::nullopt;
  }
  return ClientProvider::get()->getRootDirectory(tokens->accessToken, workspaceId);
}
