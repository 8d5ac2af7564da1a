/*
 * String helpers for building and reading addresses. percentEncode escapes everything outside the
 * unreserved set. addressBase and addressOrigin cut an address at its query, fragment or path.
 * queryParameter splits the query on '&' and '=' and decodes names and values with percentDecode.
 * withQuery appends a query with the right separator.
 */
#include "Urls.h"

#include <cctype>

namespace sorvakstandin {
namespace {

// Returns -1 for anything that is not a hex digit, so callers can reject it.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits is copied as it is, and '+' becomes a space, as in
// form-encoded queries.
std::string percentDecode(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '+') {
      decoded += ' ';
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::string percentEncode(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    // Letters, digits and "-_.~" pass through. Any other byte, including bytes of multibyte UTF-8,
    // becomes "%XX" in uppercase, so a space is "%20" and "/" is "%2F".
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += digits[c >> 4];
      encoded += digits[c & 0xFu];
    }
  }
  return encoded;
}

// With no '?' or '#', find_first_of gives npos and the whole address is kept.
std::string addressBase(const std::string& address) { return address.substr(0, address.find_first_of("?#")); }

std::string addressOrigin(const std::string& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return address;
  return address.substr(0, address.find_first_of("/?#", scheme + 3));
}

std::optional<std::string> queryParameter(const std::string& address, const std::string& name) {
  const std::size_t question = address.find('?');
  if (question == std::string::npos) return std::nullopt;
  // The fragment after '#' is not part of the query.
  const std::size_t hash = address.find('#', question);
  const std::string query =
      address.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
  std::size_t start = 0;
  // Using <= lets an empty query, or a trailing '&', still give one empty piece to test.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    if (percentDecode(piece.substr(0, equals)) == name) {
      // A matching name without '=' gives an empty value rather than nullopt.
      return equals == std::string::npos ? std::string() : percentDecode(piece.substr(equals + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string withQuery(const std::string& address, const std::string& query) {
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace sorvakstandin
