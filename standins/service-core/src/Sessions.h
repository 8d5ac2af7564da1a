// Tokens the core issued, which user they belong to, and whether they still hold.
#pragma once

#include "Documents.h"
#include "TokenMask.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace sorvakstandin {

class Sessions {
 public:
  explicit Sessions(TokenMask& mask);

  Tokens issue(std::int64_t userId);
  // The user of a live access token.
  std::optional<std::int64_t> userOf(const std::string& accessToken) const;
  // New tokens for a live refresh token; the old pair stops working.
  std::optional<Tokens> refresh(const std::string& refreshToken);
  void revokeAll();

 private:
  struct Session {
    std::int64_t userId = 0;
    std::string refreshToken;
    bool live = true;
  };
  TokenMask& mask;
  mutable std::mutex mutex;
  std::map<std::string, Session> byAccessToken;
};

}  // namespace sorvakstandin
