/*
 * Removes sign-in secrets from a text in three passes, each building a new string from the
 * previous one. First every literal copy of the caller's argument is replaced. Then the query
 * string after a '?' in any word holding a '/' is replaced. Last, the values written after known
 * secret keys are replaced. The key pass scans character by character, matching keys
 * case-insensitively and only at word boundaries. It then hands the position after a key to
 * valueAfterKey, which finds where the value starts and ends.
 */
#include "SecretRedaction.h"

#include <cstring>

namespace nubrix {
namespace {

constexpr const char* kRedacted = "<redacted>";
// Keys are lowercase because matching lowers only the text side. The first key that matches at a
// position is the only one tried.
constexpr const char* kSecretKeys[] = {"access_token", "refresh_token", "id_token", "code", "token"};

bool isWordChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

bool isOneOf(char ch, const char* set) {
  // std::strchr also finds the terminating NUL, so without the '\0' check a NUL byte in the text
  // would count as a member of every set.
  return ch != '\0' && std::strchr(set, ch) != nullptr;
}

bool isSpace(char ch) {
  return isOneOf(ch, " \t\n\v\f\r");
}

char lowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// `word` must be lowercase. Returns false when the word would run past the end of the text.
bool startsWithIgnoringCase(const std::string& text, std::size_t at, const char* word) {
  const std::size_t length = std::strlen(word);
  if (at + length > text.size()) {
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (lowerAscii(text[at + i]) != word[i]) {
      return false;
    }
  }
  return true;
}

// `secret` must not be empty: find would return the same position forever. redactSignInSecrets
// skips empty arguments. Matches are replaced left to right without overlap, so "xabyab" with "ab"
// gives "x<redacted>y<redacted>".
std::string replaceAll(const std::string& text, const std::string& secret) {
  std::string result;
  std::size_t begin = 0;
  for (std::size_t found = text.find(secret); found != std::string::npos; found = text.find(secret, begin)) {
    result.append(text, begin, found - begin).append(kRedacted);
    begin = found + secret.size();
  }
  return result.append(text, begin, std::string::npos);
}

// A '?' inside a word that holds a '/' (a URL or a path) starts a query string, which runs to
// the next white space or quoting character.
std::string redactQueries(const std::string& text) {
  constexpr const char* kWordStart = "\"'<>(`\\[{";
  constexpr const char* kQueryEnd = "\"'<>`\\";
  std::string result;
  bool slashInWord = false;  // tracked as the scan goes, so a long text costs one pass
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (isSpace(ch) || isOneOf(ch, kWordStart)) {
      slashInWord = false;
    } else if (ch == '/') {
      slashInWord = true;
    }
    // A '?' outside a word holding a '/' is copied unchanged, so "Why?" is kept.
    if (ch != '?' || !slashInWord) {
      result += ch;
      ++i;
      continue;
    }
    // The query runs to white space or a quoting character. Each of those characters is also in
    // kWordStart or is white space, so slashInWord is reset when the scan reaches it.
    std::size_t end = i + 1;
    while (end < text.size() && !isSpace(text[end]) && !isOneOf(text[end], kQueryEnd)) {
      ++end;
    }
    // A '?' with nothing after it, as at the end of "/path?", stays as it is.
    if (end == i + 1) {
      result += ch;
      ++i;
      continue;
    }
    // For example, "GET /cb?code=1 ok" becomes "GET /cb?<redacted> ok".
    result.append("?").append(kRedacted);
    i = end;
  }
  return result;
}

std::size_t skipBlanks(const std::string& text, std::size_t at) {
  // Only spaces and tabs are skipped, so a separator or value on the next line is never taken.
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
    ++at;
  }
  return at;
}

// "status code: 401" names an HTTP status, not an authorization code.
bool isStatusCode(const std::string& text, std::size_t keyAt, const char* key) {
  if (std::strcmp(key, "code") != 0) {
    return false;
  }
  std::size_t at = keyAt;
  while (at > 0 && text[at - 1] == ' ') {
    --at;
  }
  constexpr const char* kStatus = "status";
  const std::size_t length = std::strlen(kStatus);
  // At least one space must lie between "status" (any case) and "code", and "status" must start a
  // word. In "Status code: 401", `at` backs up to 6 and "Status" is found at 0, so the 401 is
  // kept.
  return at < keyAt && at >= length && startsWithIgnoringCase(text, at - length, kStatus) &&
         (at == length || !isWordChar(text[at - length - 1]));
}

// The half-open range [begin, end) of a value to redact. An empty range, including the default {0,
// 0}, means nothing is redacted.
struct SecretValue {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The value after a key at `keyEnd` in one of the forms key=value, "key":"value", key: value
// (quotes may be escaped with a backslash); empty when no separator follows the key.
SecretValue valueAfterKey(const std::string& text, std::size_t keyEnd) {
  std::size_t at = keyEnd;
  // A quote closing the key, plain or backslash-escaped, is stepped over first, so `"code":` and
  // `\"code\":` both reach the ':'.
  if (text.compare(at, 2, "\\\"") == 0) {
    at += 2;
  } else if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    ++at;
  }
  at = skipBlanks(text, at);
  if (at >= text.size() || (text[at] != '=' && text[at] != ':')) {
    return {};
  }
  at = skipBlanks(text, at + 1);
  std::string closing;
  if (text.compare(at, 2, "\\\"") == 0) {
    closing = "\\\"";
  } else if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    closing = std::string(1, text[at]);
  }
  // A quoted value runs to the matching closing quote, or to the end of the text if it is never
  // closed. For `"code":"abc"` the range covers exactly abc.
  if (!closing.empty()) {
    const std::size_t begin = at + closing.size();
    const std::size_t end = text.find(closing, begin);
    return {begin, end == std::string::npos ? text.size() : end};
  }
  std::size_t end = at;
  // An unquoted value stops at white space or a delimiter, so "code=abc&state=x" yields only abc.
  // "code=&" yields an empty range and nothing is redacted.
  while (end < text.size() && !isSpace(text[end]) && !isOneOf(text[end], "&,;\"'<>)]}\\`")) {
    ++end;
  }
  return {at, end};
}

std::string redactKeyValues(const std::string& text) {
  std::string result;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // A position that follows a word character cannot start a key, so "mytoken=x" and the "token"
    // inside "access_token" are never matched on their own.
    if (i > 0 && isWordChar(text[i - 1])) {
      ++i;
      continue;
    }
    SecretValue value;
    for (const char* key : kSecretKeys) {
      const std::size_t keyEnd = i + std::strlen(key);
      // The key must also end at a word boundary, so "tokens=x" is skipped.
      if (!startsWithIgnoringCase(text, i, key) || (keyEnd < text.size() && isWordChar(text[keyEnd])) ||
          isStatusCode(text, i, key)) {
        continue;
      }
      value = valueAfterKey(text, keyEnd);
      break;
    }
    // A matched key with no separator or an empty value still ends the key loop; the scan then
    // moves on by one character.
    if (value.end <= value.begin) {
      ++i;
      continue;
    }
    // Text since the last redaction is copied only here and once at the end. For example,
    // "token=abc def" becomes "token=<redacted> def", and scanning resumes at the value's end.
    result.append(text, copied, value.begin - copied).append(kRedacted);
    copied = value.end;
    i = value.end;
  }
  return result.append(text, copied, std::string::npos);
}

}  // namespace

std::string redactSignInSecrets(const std::string& text, const std::string& argument) {
  if (text.empty()) {
    return text;
  }
  const std::string withoutArgument = argument.empty() ? text : replaceAll(text, argument);
  return redactKeyValues(redactQueries(withoutArgument));
}

}  // namespace nubrix
