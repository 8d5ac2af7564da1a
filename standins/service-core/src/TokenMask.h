// Secrets the core issued (access and refresh tokens, sign-in state nonces), each with a label
// such as "<access-token#1>" that stands for it wherever the core writes something down.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace sorvakstandin {

enum class SecretKind { AccessToken, RefreshToken, SignInState };

class TokenMask {
 public:
  void remember(const std::string& secret, SecretKind kind);
  // For an argument that carries a token: its label, "" for "", else a short hash.
  std::string maskToken(const std::string& text) const;
  // Any text: every issued secret inside it replaced by its label.
  std::string maskText(std::string text) const;
  void clear();

 private:
  mutable std::mutex mutex;
  std::map<std::string, std::string> labels;
  std::map<SecretKind, int> counts;
};

// 64-bit FNV-1a of a text as 16 hexadecimal digits; not a secret-proof hash, only a name.
std::string digest(const std::string& text);
// The first eight of them.
std::string shortHash(const std::string& text);

}  // namespace sorvakstandin
