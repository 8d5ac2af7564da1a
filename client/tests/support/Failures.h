// The text of the NubrixException an action throws, so tests can compare it as a value.
#pragma once

#include <functional>
#include <string>

namespace nubrix_test {

// "<nothing thrown>" when the action returns normally.
std::string nubrixFailureOf(const std::function<void()>& action);

// The failure of constructing a DynamicNubrixBridge with `path`, or "<constructed>".
std::string constructionFailure(const std::string& path);

}  // namespace nubrix_test
