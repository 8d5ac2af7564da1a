// Conversions between the wide texts of Win32 calls (UTF-16 on Windows, UTF-32 on Linux), UTF-8
// and filesystem paths. Log lines and properties are UTF-8; Win32 W functions take wide texts.
#pragma once

#include <filesystem>
#include <string>

std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);

// The path as UTF-8, whatever the platform's native path encoding.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(const std::string& text);
std::filesystem::path pathFromWide(const std::wstring& text);
// The wide form a Win32 W function takes.
std::wstring pathToWide(const std::filesystem::path& path);
