/*
 * Gives every secret the core issues a readable label and replaces those secrets with their labels
 * in text that is written down. remember assigns labels under a mutex, and maskToken and maskText
 * only read them. digest and shortHash name tokens that were never remembered.
 */
#include "TokenMask.h"

#include <cstdio>

namespace sorvakstandin {
namespace {

// The fallback return covers a value outside the enumerators.
const char* labelStem(SecretKind kind) {
  switch (kind) {
    case SecretKind::AccessToken:
      return "access-token";
    case SecretKind::RefreshToken:
      return "refresh-token";
    case SecretKind::SignInState:
      return "sign-in-state";
  }
  return "secret";
}

}  // namespace

std::string digest(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string shortHash(const std::string& text) { return digest(text).substr(0, 8); }

void TokenMask::remember(const std::string& secret, SecretKind kind) {
  if (secret.empty()) return;
  std::lock_guard<std::mutex> lock(mutex);
  // A secret keeps its first label, even when it is remembered again under another kind.
  if (labels.count(secret) != 0) return;
  // Numbering runs per kind from 1, so the first two access tokens become "<access-token#1>" and
  // "<access-token#2>".
  labels[secret] = "<" + std::string(labelStem(kind)) + "#" + std::to_string(++counts[kind]) + ">";
}

std::string TokenMask::maskToken(const std::string& text) const {
  if (text.empty()) return text;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = labels.find(text);
  if (found != labels.end()) return found->second;
  // For example, "<unknown-token:" plus the first eight hex digits of the digest, then ">".
  return "<unknown-token:" + shortHash(text) + ">";
}

std::string TokenMask::maskText(std::string text) const {
  std::lock_guard<std::mutex> lock(mutex);
  for (const auto& [secret, label] : labels) {
    // The search resumes after the inserted label, so a label is never scanned again for the same
    // secret. Secrets are tried in key order.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + label.size())) {
      text.replace(at, secret.size(), label);
    }
  }
  return text;
}

// Numbering restarts at 1 after this.
void TokenMask::clear() {
  std::lock_guard<std::mutex> lock(mutex);
  labels.clear();
  counts.clear();
}

}  // namespace sorvakstandin
