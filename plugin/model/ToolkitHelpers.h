// Small helpers at the seam with the toolkit: component status, time texts, file removal.
#pragma once

#include <pfcFeature.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Suppressed or family-table suppressed; a toolkit exception of the status read passes through.
bool isComponentSuppressed(const pfcFeature_ptr& feature);

// A file time on the system clock, exact to the file clock's resolution.
std::chrono::system_clock::time_point fileTimeToSystem(std::filesystem::file_time_type time);

// Local calendar time through a string stream in the classic locale.
std::string formatLocalTime(std::time_t time, const char* pattern);
// The file's last-write time, exact to the file system's resolution; nothing when unreadable.
std::optional<std::chrono::system_clock::time_point> lastWriteTime(const std::filesystem::path& file);

// "Mar  4, 09:05 AM" for a local time.
std::string shortLocalTimeText(std::time_t time);
// Now, local time, "%b %e, %I:%M %p" in the classic locale ("Feb  4, 09:05 AM").
std::string currentLocalTimeText();
// The file's last-write time in UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ" (truncated to milliseconds);
// empty when it cannot be read.
std::string lastWriteTimeIso8601(const std::filesystem::path& file);

// Removes each existing path in order; the first file-system error is thrown and ends the loop.
void removeFiles(const std::vector<std::filesystem::path>& paths);
