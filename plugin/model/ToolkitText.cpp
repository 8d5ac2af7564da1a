/*
 * Converts toolkit strings to std::string, trying the narrow form, then a C-string cast, else
 * empty; an error becomes its class name.
 */
#include "ToolkitText.h"

std::string toStdString(const xstring& text) {
  if (const char* narrow = text.GetNarrowForm()) {
    return std::string(narrow);
  }
  if (const char* converted = text.CastToCString()) {
    return std::string(converted);
  }
  return std::string();
}

std::string toolkitErrorText(const xthrowable& error) {
  return toStdString(error.GetXClassName());
}
