// What the end-to-end tests ask of creo-host's printed output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace creohost {

// Each text must appear, in this order.
inline ::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing (in order): " << part << "\n--- output ---\n" << text;
    }
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace creohost
