// Sign-in and sign-out addresses carry state, codes and token hints in their query and
// fragment; those parts never reach the log.
#pragma once

#include <string>

// Every http(s) address in the text with its query and fragment replaced by "?<redacted>"
// (or "#<redacted>").
std::string withoutAddressQueries(const std::string& text);
