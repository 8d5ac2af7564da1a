// What the core asks of the operating system: environment, temp directory, thread and
// process ids, clock texts, random secrets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sorvakstandin {

// An environment variable as a path (wide on Windows, so any path survives); none when unset
// or empty.
std::optional<std::filesystem::path> environmentPath(const char* name);

std::filesystem::path defaultStateDirectory();

std::uint32_t currentThreadId();
std::uint32_t currentProcessId();

// UTC time in ISO 8601 with milliseconds and "Z", now or `seconds` from now.
std::string isoTimeNow();
std::string isoTimeIn(std::int64_t seconds);

// `bytes` random bytes as lower-case hexadecimal.
std::string randomHex(std::size_t bytes);

// Paths from and to the UTF-8 texts of the JSON documents.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string pathToUtf8(const std::filesystem::path& path);

}  // namespace sorvakstandin
