// How the client library composes the texts of its failures.
#pragma once

#include <string>

namespace nubrix {

// The context alone when there is no detail, else "<context>: <detail>".
std::string composeErrorText(const std::string& context, const std::string& detail);

}  // namespace nubrix
