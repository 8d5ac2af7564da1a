// The text form of a request document sent to the service core.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace nubrix {

// Compact, bytes above 127 unescaped; a text that is not valid UTF-8 throws the JSON library's
// type_error, which reaches the caller unchanged.
std::string requestText(const nlohmann::json& document);

}  // namespace nubrix
