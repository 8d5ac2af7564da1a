#include "ToolkitText.h"

#include "WideText.h"

std::string toStdString(const xstring& text) {
  if (const char* narrow = text.GetNarrowForm()) {
    return std::string(narrow);
  }
  if (text.IsNull()) {
    return std::string();
  }
  // Converted here rather than through the toolkit's C-string form, which follows the active
  // code page: every text the plug-in holds is UTF-8.
  const std::string converted = wideToUtf8(text.ToWide());
  return converted.substr(0, converted.find('\0'));
}

std::string toolkitErrorText(const xthrowable& error) {
  return toStdString(error.GetXClassName());
}
