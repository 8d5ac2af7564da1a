/*
 * Scans a lower-cased copy of the text so the scheme matches in any case. Each address is then
 * measured in the original text, and the text is copied through the first '?' or '#' inside the
 * address, followed by "<redacted>". The `copied` position carries everything between addresses,
 * and after the last one, over unchanged.
 */
#include "AddressRedaction.h"

#include "TextHelpers.h"

namespace {

// Only these bytes end an address, so a comma or closing parenthesis stays part of it.
bool endsAddress(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '"' || ch == '\'' || ch == '<' ||
         ch == '>' || ch == '`';
}

// Position of the next "http://" or "https://" (any letter case) at or after `from`.
size_t findAddress(const std::string& lower, size_t from) {
  const size_t http = lower.find("http://", from);
  const size_t https = lower.find("https://", from);
  return http < https ? http : https;
}

}  // namespace

std::string withoutAddressQueries(const std::string& text) {
  const std::string lower = toLowerAscii(text);
  std::string out;
  size_t copied = 0;
  for (size_t start = findAddress(lower, 0); start != std::string::npos; start = findAddress(lower, start)) {
    size_t end = start;
    while (end < text.size() && !endsAddress(text[end])) {
      ++end;
    }
    const size_t query = text.find_first_of("?#", start);
    // The '?' or '#' can lie past this address's end, in later text; the `query < end` check
    // leaves this address whole then.
    if (query != std::string::npos && query < end) {
      out.append(text, copied, query + 1 - copied);
      out += "<redacted>";
      copied = end;
    }
    start = end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}
