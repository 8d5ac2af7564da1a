// The session store: the tokens and the signed-in user of this Creo session, in memory only,
// shared by Creo's thread and the worker threads.
#pragma once

#include <nubrix/Records.h>

#include <memory>
#include <string>

using nubrix::NubrixLocalAuthTokens;
using nubrix::NubrixUser;

class ISessionManager {
 public:
  virtual ~ISessionManager() = default;
  virtual void setTokens(NubrixLocalAuthTokens tokens) = 0;
  virtual std::shared_ptr<const NubrixLocalAuthTokens> getTokens() const = 0;
  virtual void clear() = 0;
  virtual bool hasTokens() const = 0;
  virtual std::string accessToken() const = 0;
  virtual std::string refreshToken() const = 0;
  virtual void setUser(NubrixUser user) = 0;
  virtual std::shared_ptr<const NubrixUser> getUser() const = 0;
};

// Records are immutable once stored; every change stores a new one, and every member is only
// loaded and stored through the atomic shared-pointer operations.
class SessionManager final : public ISessionManager {
 public:
  constexpr SessionManager() noexcept = default;

  void setTokens(NubrixLocalAuthTokens tokens) override;
  std::shared_ptr<const NubrixLocalAuthTokens> getTokens() const override;
  void clear() override;
  bool hasTokens() const override;
  std::string accessToken() const override;
  std::string refreshToken() const override;
  void setUser(NubrixUser user) override;
  std::shared_ptr<const NubrixUser> getUser() const override;

 private:
  std::shared_ptr<const NubrixLocalAuthTokens> tokens;
  std::shared_ptr<const NubrixUser> user;
};

ISessionManager& sessionManager();
