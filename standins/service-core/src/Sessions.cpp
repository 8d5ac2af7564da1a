/*
 * Hands out access and refresh token pairs and keeps, per access token, the user and refresh token
 * it belongs to and whether it still holds. issue registers both tokens with the TokenMask before
 * storing the session, so every later log line can label them. refresh retires the matched session
 * and then calls issue, and revokeAll retires all of them. All map access goes through one mutex.
 */
#include "Sessions.h"

#include "Platform.h"

namespace sorvakstandin {
namespace {

constexpr std::int64_t kTokenLifetimeSeconds = 3600;

}  // namespace

Sessions::Sessions(TokenMask& mask) : mask(mask) {}

Tokens Sessions::issue(std::int64_t userId) {
  // The expiry time is only reported to the caller; userOf checks the live flag alone.
  Tokens tokens{"sva_" + randomHex(24), "svr_" + randomHex(24), isoTimeIn(kTokenLifetimeSeconds)};
  mask.remember(tokens.accessToken, SecretKind::AccessToken);
  mask.remember(tokens.refreshToken, SecretKind::RefreshToken);
  // The mask has its own lock, so only the map update needs this one.
  std::lock_guard<std::mutex> lock(mutex);
  byAccessToken[tokens.accessToken] = Session{userId, tokens.refreshToken, true};
  return tokens;
}

std::optional<std::int64_t> Sessions::userOf(const std::string& accessToken) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto found = byAccessToken.find(accessToken);
  if (found == byAccessToken.end() || !found->second.live) return std::nullopt;
  return found->second.userId;
}

std::optional<Tokens> Sessions::refresh(const std::string& refreshToken) {
  std::int64_t userId = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    Session* match = nullptr;
    // Every session is scanned, so when several live sessions share a refresh token the last one
    // in key order wins. An empty token never matches.
    for (auto& [access, session] : byAccessToken) {
      if (session.live && !refreshToken.empty() && session.refreshToken == refreshToken) match = &session;
    }
    if (match == nullptr) return std::nullopt;
    match->live = false;
    userId = match->userId;
  }
  // Called after the lock above is released, because issue takes the same non-recursive mutex.
  return issue(userId);
}

void Sessions::revokeAll() {
  std::lock_guard<std::mutex> lock(mutex);
  // Entries stay in the map, so userOf finds them but returns nothing for them.
  for (auto& entry : byAccessToken) entry.second.live = false;
}

}  // namespace sorvakstandin
