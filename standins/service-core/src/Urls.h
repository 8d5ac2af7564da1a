// Small address helpers for the sign-in, sign-out and uploaded-file addresses.
#pragma once

#include <optional>
#include <string>

namespace sorvakstandin {

std::string percentEncode(const std::string& text);
// The address without its query and fragment.
std::string addressBase(const std::string& address);
// "scheme://authority" of an address; the address itself when it has no "://".
std::string addressOrigin(const std::string& address);
// The percent-decoded value of the first query parameter called `name`.
std::optional<std::string> queryParameter(const std::string& address, const std::string& name);
// The address with "?" or "&" and the query text appended.
std::string withQuery(const std::string& address, const std::string& query);

}  // namespace sorvakstandin
