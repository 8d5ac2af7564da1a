/*
 * Runs on a sign-in thread: it blocks for the browser tokens, stores them only if the attempt is
 * still current, then fetches the user only to log the outcome. Any throw marks the attempt as
 * failed through failAttempt. failAttempt reports nothing for an attempt that has been superseded.
 */
#include "SignInCompletion.h"

#include "EntryGuard.h"
#include "SignInAttempts.h"

#include "core/Logging.h"

#include <exception>
#include <utility>

namespace {

// The signed-in user, for the log only: nothing is cached, so the next press of the ribbon
// button resolves the user itself.
std::optional<NubrixUser> userForLog(INubrixClient& client, const NubrixLocalAuthTokens& tokens) {
  // No request is made without an access token; the caller then logs the login as completed
  // without user details.
  if (tokens.accessToken.empty()) {
    logError("Access token is empty; cannot fetch current user.");
    return std::nullopt;
  }
  logDebug("Fetching current user.");
  return client.getCurrentUser(tokens.accessToken);
}

// Swallows even a failure of the mark itself, because both callers are inside a noexcept function.
void failAttempt(std::uint64_t attempt) noexcept {
  try {
    if (!markSignInFailedIfCurrent(attempt)) {
      logInfo("Sign-in attempt was superseded; its failure is not reported.");
    }
  } catch (...) {
  }
}

}  // namespace

NubrixLocalAuthTokens awaitAuthTokens(const std::shared_ptr<INubrixClient>& client) {
  const NubrixLocalAuthTokens tokens = client->localAuthFlowComplete();
  NubrixLocalAuthTokens copy;
  copy.accessToken = tokens.accessToken;
  copy.refreshToken = tokens.refreshToken;
  copy.expiresAt = tokens.expiresAt;
  return copy;
}

bool storeSession(ISessionManager& session, const NubrixLocalAuthTokens& tokens,
                  const std::optional<NubrixUser>& user) {
  session.setTokens(tokens);
  if (!user) {
    return false;
  }
  session.setUser(*user);
  return true;
}

void completeAuthentication(std::shared_ptr<INubrixClient> client, std::uint64_t attempt) noexcept {
  try {
    logDebug("Waiting for authentication to complete.");
    const NubrixLocalAuthTokens tokens = awaitAuthTokens(client);
    const bool stored = storeForCurrentSignInAttempt(
        attempt, [&] { storeSession(sessionManager(), tokens, std::nullopt); });
    if (!stored) {
      logInfo("Sign-in attempt was superseded; its tokens were discarded.");
      return;
    }
    // Reached only after the tokens were kept; a throw from this look-up still ends in
    // failAttempt.
    const std::optional<NubrixUser> user = userForLog(*client, tokens);
    logDebug("Authentication tokens stored.");
    if (user) {
      logInfo("Login completed.");
    } else {
      logWarning("Login completed, but user details were unavailable.");
    }
  } catch (const std::exception& error) {
    logCaught("Error during authentication completion: ", error.what());
    failAttempt(attempt);
  } catch (...) {
    logCaught("Unknown error during authentication completion.");
    failAttempt(attempt);
  }
}
