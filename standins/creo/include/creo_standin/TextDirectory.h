// The application's text directory (Creo reads the ribbon file, the message file, dialog
// resources and images from it). Set by the host from the registration file, or by a test.
#pragma once

#include <creo_standin/Export.h>

#include <string>

namespace creostandin {
CREO_API void setTextDirectory(const std::string& utf8Path);
CREO_API std::string textDirectory();
}  // namespace creostandin
