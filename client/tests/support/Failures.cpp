/*
 * Turns a thrown NubrixException into its message so tests compare failures as plain strings; any
 * other exception passes through to the caller.
 */
#include "Failures.h"

#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixException.h>

namespace nubrix_test {

std::string nubrixFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const nubrix::NubrixException& failure) {
    return failure.what();
  }
  return "<nothing thrown>";
}

std::string constructionFailure(const std::string& path) {
  // The bridge is built and destroyed inside the action, so only its construction or destruction
  // can throw here.
  const std::string failure = nubrixFailureOf([&path] { nubrix::DynamicNubrixBridge bridge(path); });
  return failure == "<nothing thrown>" ? "<constructed>" : failure;
}

}  // namespace nubrix_test
