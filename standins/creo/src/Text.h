// UTF-8 and wide-text conversions inside the stand-in (wide is UTF-16 on Windows, UTF-32 on Linux).
#pragma once

#include <string>

namespace creostandin {
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);
}  // namespace creostandin
