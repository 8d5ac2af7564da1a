/*
 * Joins a failure's context and detail into one message text.
 */
#include "ErrorText.h"

namespace nubrix {

std::string composeErrorText(const std::string& context, const std::string& detail) {
  if (detail.empty()) {
    return context;
  }
  return context + ": " + detail;
}

}  // namespace nubrix
