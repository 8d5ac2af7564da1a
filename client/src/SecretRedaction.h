// Keeps sign-in secrets out of the texts the client logs and throws.
#pragma once

#include <string>

namespace nubrix {

// Replaces, in this order: every occurrence of `argument` (when not empty); the query string of
// every URL or path ("?<redacted>"); the value of access_token, refresh_token, id_token, code
// and token written as key=value, "key":"value" or key: value ("<redacted>").
std::string redactSignInSecrets(const std::string& text, const std::string& argument = std::string());

}  // namespace nubrix
