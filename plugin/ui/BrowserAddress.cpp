/*
 * Decides whether an address may be opened, by checking its characters and then taking it apart.
 * schemeOf takes the text before the first ':' when it forms a valid scheme, authorityOf the text
 * after "://" up to the first '/', '?' or '#', and hostOf removes a user part and a port from that
 * authority. isAbsoluteHttpsAddress combines these into the accept rule. describeAddressOrigin
 * reports only scheme and host, through shown(), which cuts their length and masks their
 * characters. None of the helpers keeps state.
 */
#include "BrowserAddress.h"

#include <cctype>
#include <cstddef>

namespace {

// Longer parts are cut to 64 characters and marked with "...".
constexpr std::size_t kMaxShown = 64;

// A scheme starts with a letter and continues with letters, digits, '+', '-' or '.'. The cast
// avoids passing a negative char to the <cctype> functions.
bool isSchemeCharacter(char c, bool first) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) != 0 || (!first && (std::isdigit(u) != 0 || c == '+' || c == '-' || c == '.'));
}

// The scheme before the first ':', or empty when the text does not start with one.
std::string schemeOf(const std::string& address) {
  const std::size_t colon = address.find(':');
  // A colon at position 0 gives an empty scheme, so ":x" has none.
  if (colon == std::string::npos || colon == 0) {
    return std::string();
  }
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeCharacter(address[i], i == 0)) {
      return std::string();
    }
  }
  return address.substr(0, colon);
}

// The authority of "<scheme>://<authority>[/?#...]"; empty when the address has none.
std::string authorityOf(const std::string& address, const std::string& scheme) {
  // "://" must follow the scheme directly, so "https:host" has no authority.
  if (scheme.empty() || address.compare(scheme.size(), 3, "://") != 0) {
    return std::string();
  }
  const std::size_t begin = scheme.size() + 3;
  const std::size_t end = address.find_first_of("/?#", begin);
  return address.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The host of "<scheme>://[user@]host[:port][/?#...]", without user part and port.
std::string hostOf(const std::string& address, const std::string& scheme) {
  std::string authority = authorityOf(address, scheme);
  // The last '@' ends the user part, so "a@b@host" gives "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    authority.erase(0, at + 1);
  }
  // A bracketed literal is kept with its brackets, so its inner colons are not taken for a port:
  // "[::1]:443" gives "[::1]". Without a ']' the whole text is kept.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    return close == std::string::npos ? authority : authority.substr(0, close + 1);
  }
  // Everything from the first ':' on is dropped as the port. With no ':' the whole authority is
  // kept.
  return authority.substr(0, authority.find(':'));
}

// The second argument must be lower case, and both texts must end together, so "http" and "httpsx"
// fail.
bool equalsIgnoringCase(const std::string& text, const char* lower) {
  std::size_t i = 0;
  for (; i < text.size() && lower[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) {
      return false;
    }
  }
  return i == text.size() && lower[i] == '\0';
}

std::string shown(const std::string& part) {
  if (part.empty()) {
    return "(none)";
  }
  std::string out;
  for (char c : part.substr(0, kMaxShown)) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool plain = std::isalnum(u) != 0 || c == '.' || c == '-' || c == '+' || c == '_' || c == '[' ||
                       c == ']' || c == ':';
    // Characters outside the allowed set become '?', so control characters and separators do not
    // reach the log.
    out += plain ? c : '?';
  }
  if (part.size() > kMaxShown) {
    out += "...";
  }
  return out;
}

}  // namespace

bool isAbsoluteHttpsAddress(const std::string& address) {
  for (char c : address) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Any byte up to space, DEL or a backslash refuses the address before it is parsed. Bytes
    // above 0x7f pass this check.
    if (u <= 0x20 || u == 0x7f || c == '\\') {
      return false;
    }
  }
  const std::string scheme = schemeOf(address);
  if (!equalsIgnoringCase(scheme, "https")) {
    return false;
  }
  // "https://app.pelorin.example@evil.example/" opens evil.example, whatever it looks like; the
  // service's addresses never carry a user part.
  return authorityOf(address, scheme).find('@') == std::string::npos && !hostOf(address, scheme).empty();
}

std::string describeAddressOrigin(const std::string& address) {
  const std::string scheme = schemeOf(address);
  // With no scheme, hostOf gives empty text, which is shown as "(none)".
  return "scheme=" + shown(scheme) + ", host=" + shown(hostOf(address, scheme));
}
