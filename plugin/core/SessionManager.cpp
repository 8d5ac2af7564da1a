#include "SessionManager.h"

#include <atomic>
#include <utility>

namespace {
// Constant-initialised (constexpr constructor): it exists before any code of the plug-in runs,
// so a listener or worker can never see it unconstructed.
SessionManager processSessionManager;
}  // namespace

ISessionManager& sessionManager() {
  return processSessionManager;
}

void SessionManager::setTokens(NubrixLocalAuthTokens value) {
  auto record = std::make_shared<const NubrixLocalAuthTokens>(std::move(value));
  // The previous record is released here, outside the atomic operation.
  auto previous = std::atomic_exchange(&tokens, std::shared_ptr<const NubrixLocalAuthTokens>(std::move(record)));
}

std::shared_ptr<const NubrixLocalAuthTokens> SessionManager::getTokens() const {
  return std::atomic_load(&tokens);
}

void SessionManager::clear() {
  std::atomic_store(&tokens, std::shared_ptr<const NubrixLocalAuthTokens>());
  std::atomic_store(&user, std::shared_ptr<const NubrixUser>());
}

bool SessionManager::hasTokens() const {
  const auto record = getTokens();
  return record != nullptr && !record->accessToken.empty();
}

std::string SessionManager::accessToken() const {
  const auto record = getTokens();
  return record == nullptr ? std::string() : record->accessToken;
}

std::string SessionManager::refreshToken() const {
  const auto record = getTokens();
  return record == nullptr ? std::string() : record->refreshToken;
}

void SessionManager::setUser(NubrixUser value) {
  auto record = std::make_shared<const NubrixUser>(std::move(value));
  auto previous = std::atomic_exchange(&user, std::shared_ptr<const NubrixUser>(std::move(record)));
}

std::shared_ptr<const NubrixUser> SessionManager::getUser() const {
  return std::atomic_load(&user);
}
