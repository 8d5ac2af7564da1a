// The end of a browser sign-in, on its own thread: wait for the tokens and keep them in the
// session store.
#pragma once

#include "core/INubrixClient.h"
#include "core/SessionManager.h"

#include <cstdint>
#include <memory>
#include <optional>

// Blocks until the browser sign-in has ended; gives a copy of its tokens.
NubrixLocalAuthTokens awaitAuthTokens(const std::shared_ptr<INubrixClient>& client);
// Stores a copy of the tokens and, when given, of the user; true when a user was stored.
bool storeSession(ISessionManager& session, const NubrixLocalAuthTokens& tokens,
                  const std::optional<NubrixUser>& user);
// The completion of sign-in attempt `attempt`; catches everything. A failure marks the sign-in
// as failed; an attempt superseded meanwhile (sign-out, newer sign-in) keeps nothing and marks
// nothing.
void completeAuthentication(std::shared_ptr<INubrixClient> client, std::uint64_t attempt) noexcept;
